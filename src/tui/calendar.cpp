// The calendar tab: the month grid of due waterings and the selected day's
// tasks.
#include "tui/calendar.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "model/engine.hpp"
#include "model/events.hpp"
#include "term/layout.hpp"
#include "term/style.hpp"
#include "term/width.hpp"
#include "tui/change.hpp"
#include "tui/commands.hpp"
#include "tui/keys.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"
#include "tui/theme.hpp"
#include "tui/undo.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// Works out which plants are due on which day, draws the month with the chosen day's tasks beside
// or below it, and handles the keys that move through both. dueDates asks the engine once per
// plant, and the grid and task list are built from that one vector, matched to m.plants by index.
// The selection, focus and task cursor live in m.calendar; moving the day resets the cursor, since
// it counts within one day's list. renderCalendarTab picks the full or compact layout by width,
// and toggleSelectedTask writes a tick to the store through changeStoredPlants.
void moveCalendarDay(Model& m, int days);

// Seven columns of 7 and eight bars make the full grid 57 wide; calendarPanelWidths and
// calendarCompact count on that size.
constexpr int kCellWidth = 7;
constexpr std::string_view kIconUrgent = "❗";
constexpr std::string_view kIconDue = "💧";
// Two columns wide like the slot that calIconSlot fills, so a day without an icon keeps its number
// in line with the others.
constexpr std::string_view kIconNone = "  ";

// A plant's one due date as a calendar date, and whether it is urgent.
struct DueDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool urgent = false;

  // Compares the calendar date alone; urgency plays no part in whether a plant is due that day.
  bool on(const model::CivilTime& c) const {
    return year == c.year && month == c.month && day == c.day;
  }
};

// The engine's due date of every plant, in list order. The engine's own
// per-day question (is it due on this date?) compares the date with exactly
// this due date, and answers "urgent" exactly for a plant that needs water
// now (its due date is then today); so one call per plant answers it for
// every day of the month.
std::vector<DueDate> dueDates(const Model& m, const model::Time& now) {
  const model::ModelConfig cfg = m.effectiveModelCfg();
  std::vector<DueDate> out;
  out.reserve(m.plants.size());
  for (const model::Plant& p : m.plants) {
    // The temperature is asked for per plant, since the configuration decides which one applies to
    // it.
    const double tempC = cfg.TempForPlant(p, m.liveTempC());
    const model::CivilTime c = cfg.WateringDueDate(p, now, tempC).Civil();
    // One entry is pushed for each plant without skipping any, so entry i belongs to m.plants[i].
    // tasksFrom relies on that.
    out.push_back({c.year, c.month, c.day, model::NeedsWaterNow(p)});
  }
  return out;
}

// Zero or less means that no day was chosen yet and stands for the first of the month.
int selectedDay(const CalendarView& v) { return v.calSelectedDay > 0 ? v.calSelectedDay : 1; }

int daysInMonth(int year, int month) {
  // Day 0 of the next month is the last day of this one: for February 2024 the date asked for is 0
  // March, which is 29 February. Noon in UTC keeps daylight-saving shifts out of it.
  return model::Time::Date(year, month + 1, 0, 12, 0, 0, 0, model::Zone::UTC()).Day();
}

// due must come from the same plant list as m holds now, because the two are read side by side by
// index.
std::vector<CalendarTask> tasksFrom(const Model& m, const std::vector<DueDate>& due,
                                    const model::Time& date) {
  const model::Time d = date.DateOnly();
  const model::CivilTime c = d.Civil();
  std::vector<CalendarTask> out;
  for (std::size_t i = 0; i < m.plants.size(); ++i) {
    if (!due[i].on(c)) continue;
    const model::Plant& p = m.plants[i];
    // Whether a task is done comes from the care log, while whether it exists comes from the due
    // date alone.
    const TaskDoneState done = taskDoneStateForDate(m, p.ID, d);
    out.push_back({p.ID, p.Name, d, due[i].urgent, done.done, done.byMark});
  }
  return out;
}

std::string calDayIcon(const calDayCell& cell) {
  // Urgent is tested first because an urgent day also has hasDue set.
  if (cell.urgent) return std::string(kIconUrgent);
  if (cell.hasDue) return std::string(kIconDue);
  return std::string(kIconNone);
}

std::vector<calWeek> gridFrom(const Model& m, const std::vector<DueDate>& due,
                              const model::Time& now) {
  const CalendarView& v = m.calendar;
  // The number of blank cells before the first: 2 when the month begins on a Wednesday and weeks
  // begin on Monday.
  const int first = model::WeekColumn(
      model::Time::Date(v.calYear, v.calMonth, 1, 12, 0, 0, 0, model::Zone::UTC()).Weekday(),
      m.weekStart);
  const int n = daysInMonth(v.calYear, v.calMonth);
  const int weeks = calWeekCount(v.calYear, v.calMonth, m.weekStart);
  // The month is read back from a normalised date, so a month outside 1..12
  // still finds its plants.
  const model::CivilTime shown =
      model::Time::Date(v.calYear, v.calMonth, 1, 12, 0, 0, 0, model::Zone::UTC()).Civil();

  // 32 places, so a day of 1…31 is its own index and place 0 stays unused.
  std::array<bool, 32> hasDue{};
  std::array<bool, 32> urgent{};
  for (const DueDate& d : due) {
    if (d.year != shown.year || d.month != shown.month || d.day < 1 || d.day > 31) continue;
    hasDue[d.day] = true;
    // One urgent plant makes the whole day urgent, whatever the others due that day are.
    if (d.urgent) urgent[d.day] = true;
  }
  const model::CivilTime today = now.Local().Civil();
  const bool todayShown = today.year == shown.year && today.month == shown.month;
  const int sel = selectedDay(v);

  std::vector<calWeek> rows(static_cast<std::size_t>(weeks));
  for (int i = 0; i < weeks * 7; ++i) {
    calDayCell& cell = rows[static_cast<std::size_t>(i / 7)][static_cast<std::size_t>(i % 7)];
    // Cells outside the month keep day 0, which the drawing code reads as blank. With two leading
    // blanks and 30 days, cell 2 is day 1, cell 31 is day 30, and the last three of the 35 cells
    // stay empty.
    if (i < first || i - first >= n) continue;
    cell.day = i - first + 1;
    cell.selected = cell.day == sel;
    cell.today = todayShown && cell.day == today.day;
    cell.hasDue = hasDue[static_cast<std::size_t>(cell.day)];
    cell.urgent = urgent[static_cast<std::size_t>(cell.day)];
    // Comes after the flags, which calDayIcon reads.
    cell.icon = calDayIcon(cell);
  }
  return rows;
}

// ---- drawing

const term::Style& calendarCellStyle(const calDayCell& cell, bool gridFocused) {
  // The first match wins, so the selected day hides the colours of today, urgent and due; its icon
  // still shows what is due. The blank test leads, since a cell outside the month has no day to
  // mark.
  if (cell.day == 0) return calBlankStyle();
  if (cell.selected) return gridFocused ? calSelectedStyle() : calSelectedBlurStyle();
  if (cell.today) return calTodayStyle();
  if (cell.urgent) return calUrgentStyle();
  if (cell.hasDue) return calDueStyle();
  return calDayStyle();
}

// Must test in the same order as calendarCellStyle. Otherwise the padding that calPadCell adds
// would have another colour than the cell it belongs to.
std::string_view cellBgColor(const calDayCell& cell, bool gridFocused) {
  if (cell.day == 0) return palette::surface;
  if (cell.selected) return gridFocused ? palette::aqua : palette::selectedBlurBg;
  if (cell.today) return palette::raised;
  if (cell.urgent) return palette::urgentBg;
  if (cell.hasDue) return palette::dueBg;
  return palette::surface;
}

// A styled cell narrower than the column (an icon the terminal draws
// narrow) is filled out in the cell's own background.
std::string calPadCell(std::string rendered, const calDayCell& cell, bool gridFocused,
                       int width = kCellWidth) {
  // Measured on the styled text, where escape sequences take no columns. A cell already wide
  // enough is returned as it is; nothing is cut here.
  const int w = term::StyledTermWidth(rendered);
  if (w >= width) return rendered;
  const std::string spaces(static_cast<std::size_t>(width - w), ' ');
  // Without painted backgrounds the padding stays plain, like the rest.
  if (skipBackgrounds()) return rendered + spaces;
  return rendered + term::Style{}.Background(cellBgColor(cell, gridFocused)).Render(spaces);
}

std::string renderCalendarCellLine(const calDayCell& cell, int line, CalCellMode mode,
                                   bool gridFocused) {
  // The text is already padded to the full column, so the style's own padding is taken away;
  // otherwise it would widen the cell and push the bars out of line.
  const term::Style style = calendarCellStyle(cell, gridFocused).Padding(0, 0);
  return calPadCell(style.Render(formatCalendarCellLine(cell, line, mode)), cell, gridFocused);
}

term::Style gridBorderStyle() {
  return styleBg(term::Style{}.Foreground(palette::separator), palette::surface);
}

// Draws seven runs of dashes with a joint between neighbours, 57 columns in all, so the joints
// stand exactly over the bars of calGridRow.
std::string calGridHBorder(std::string_view left, std::string_view middle, std::string_view right) {
  std::string out(left);
  for (int c = 0; c < 7; ++c) {
    if (c > 0) out += middle;
    for (int i = 0; i < kCellWidth; ++i) out += "─";
  }
  out += right;
  return gridBorderStyle().Render(out);
}

std::string calGridTopBorder() { return calGridHBorder("╭", "┬", "╮"); }
std::string calGridHeaderSep() { return calGridHBorder("├", "┼", "┤"); }
std::string calGridRowSep() { return calGridHBorder("├", "┼", "┤"); }
std::string calGridBottomBorder() { return calGridHBorder("╰", "┴", "╯"); }

// "│", seven cells separated by "│", "│".
std::string calGridRow(const std::array<std::string, 7>& cells) {
  const std::string bar = gridBorderStyle().Render("│");
  std::string out = bar;
  for (const std::string& c : cells) {
    out += c;
    out += bar;
  }
  return out;
}

// The day names from the week's first day on.
std::vector<std::string> weekdayNames(const Model& m) {
  std::vector<std::string> names = m.catalog().CalendarWeekdays();
  // The catalogue's list begins with Sunday; moving its first name to the end makes it begin with
  // Monday. The size test keeps the rotation away from a list that is not a full week.
  if (m.weekStart == model::WeekStart::Monday && names.size() == 7)
    std::rotate(names.begin(), names.begin() + 1, names.end());
  return names;
}

std::string renderCalendarGrid(const Model& m, const std::vector<calWeek>& weeks) {
  const bool gridFocused = m.calendar.calFocus == CalFocus::Grid;
  // The mode depends on the number of weeks. Five tall weeks make 18 lines: three for the head,
  // ten of days, four separators and the bottom border. Six compact weeks make 15.
  const CalCellMode mode = calCellMode(m, static_cast<int>(weeks.size()));
  const int linesPerCell = mode == CalCellMode::Tall ? 2 : 1;

  // Width fills a short name and MaxWidth holds a long one back, so the heading is exactly as wide
  // as the day cells below it.
  const term::Style header = tableHeaderStyle().Width(kCellWidth).MaxWidth(kCellWidth);
  std::array<std::string, 7> cells;
  const std::vector<std::string> names = weekdayNames(m);
  for (std::size_t i = 0; i < 7 && i < names.size(); ++i)
    cells[i] = header.Render(truncateWidth(names[i], kCellWidth));

  std::string out = calGridTopBorder();
  out += '\n';
  out += calGridRow(cells);
  out += '\n';
  out += calGridHeaderSep();
  for (std::size_t w = 0; w < weeks.size(); ++w) {
    // Separators go between weeks only; the line under the day names already closes the top.
    if (w > 0) {
      out += '\n';
      out += calGridRowSep();
    }
    for (int line = 0; line < linesPerCell; ++line) {
      // cells is reused for each line. All seven places are overwritten here, so nothing of the
      // headings or of the line before remains.
      for (std::size_t d = 0; d < 7; ++d)
        cells[d] = renderCalendarCellLine(weeks[w][d], line, mode, gridFocused);
      out += '\n';
      out += calGridRow(cells);
    }
  }
  out += '\n';
  out += calGridBottomBorder();
  return out;
}

std::string renderCalendarPanel(const Model& m, const std::vector<calWeek>& weeks, int width) {
  const CalendarView& v = m.calendar;
  std::string body = titleStyle().Render(m.catalog().CalendarMonthTitle(v.calYear, v.calMonth));
  body += '\n';
  body += renderCalendarGrid(m, weeks);
  return panelStyle().Width(width).Render(body);
}

std::string renderTaskLine(const CalendarTask& task, bool selected, int width,
                           const i18n::Catalog& cat) {
  const bool painted = !skipBackgrounds();
  const std::string_view mark = task.Done ? "● " : "○ ";
  term::Style markStyle;
  // A finished and selected task needs a style of its own: the green of the mark on the background
  // of the highlighted row. Without painted backgrounds it falls to the plain done style below.
  if (task.Done && selected && painted) {
    markStyle = term::Style{}.Foreground(palette::green).Background(palette::rowHighlight).Bold();
  } else if (task.Done) {
    markStyle = taskDoneMarkStyle();
  } else if (selected) {
    markStyle = selectedRowStyle();
  } else {
    markStyle = taskOpenMarkStyle();
  }
  const term::Style& labelStyle = selected && task.Done ? selectedMutedRowStyle()
                                  : selected            ? selectedRowStyle()
                                  : task.Done           ? mutedStyle()
                                                        : textStyle();
  std::string line = markStyle.Render(mark);
  line += fillSpaces(1);
  line += labelStyle.Render(cat.CalendarTaskWater(safeText(task.PlantName)));
  // A finished task drops its exclamation mark, even though the plant's due entry may still be
  // urgent.
  if (task.Urgent && !task.Done) {
    line += fillSpaces(1);
    term::Style bang = term::Style{}.Foreground(palette::red).Bold();
    if (painted) bang = bang.Background(selected ? palette::rowHighlight : palette::surface);
    line += bang.Render("!");
  }
  if (selected) {
    // Only the selected line is filled to the full width, so that it reads as one bar; the others
    // end with their text.
    if (int w = term::Width(line); w < width) line += fillSpaces(width - w);
  }
  // The cut comes last, so it covers the mark, the label and the exclamation mark together, and a
  // long plant name cannot push the line past the panel.
  return truncateWidth(line, width);
}

std::string renderSelectedDayTasks(const Model& m, const std::vector<DueDate>& due, int width) {
  const i18n::Catalog cat = m.catalog();
  const model::Time date = calSelectedDate(m);
  std::string out = titleStyle().Render(cat.CalendarSelectedDayTitle(date));
  const std::vector<CalendarTask> tasks = tasksFrom(m, due, date);
  if (tasks.empty()) {
    out += '\n';
    out += mutedStyle().Render(cat.CalendarNoTasks());
    return out;
  }
  const CalendarView& v = m.calendar;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    // The cursor shows only while the task list has the focus; on the grid no task is highlighted,
    // though taskCursor keeps its value.
    const bool selected = v.calFocus == CalFocus::Tasks && static_cast<int>(i) == v.taskCursor;
    out += '\n';
    out += renderTaskLine(tasks[i], selected, width, cat);
  }
  return out;
}

std::string renderCalendarSidebar(const Model& m, const std::vector<DueDate>& due, int width) {
  // The panel's side padding takes two columns on each side: a sidebar of 24 leaves 20 for text,
  // and clampBlock holds the title and messages to that.
  const int inner = width - 4;
  return panelStyle().Width(width).Render(clampBlock(renderSelectedDayTasks(m, due, inner), inner));
}

// ---- the compact month

constexpr int kCompactCellWidth = 4;

// Seven cells of 4 and six gaps: 34 columns with a gap of 1, 28 without gaps.
int compactGridWidth(int gap) { return 7 * kCompactCellWidth + 6 * gap; }

std::string renderCompactRow(const std::array<std::string, 7>& cells, int gap) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += fillSpaces(gap);
    out += cells[i];
  }
  return out;
}

std::string renderCompactGrid(const Model& m, const std::vector<calWeek>& weeks, int gap) {
  const bool gridFocused = m.calendar.calFocus == CalFocus::Grid;
  // The table header's own padding is removed, because a cell of 4 columns has no room for it.
  const term::Style header =
      tableHeaderStyle().Padding(0, 0).Width(kCompactCellWidth).MaxWidth(kCompactCellWidth);
  std::array<std::string, 7> cells;
  const std::vector<std::string> names = weekdayNames(m);
  for (std::size_t i = 0; i < 7 && i < names.size(); ++i) {
    // Two letters name a day in either language ("Mo", "Пн").
    cells[i] = header.Render(truncateWidth(term::TruncateTerm(names[i], 2, ""), kCompactCellWidth));
  }
  std::string out = renderCompactRow(cells, gap);
  for (const calWeek& week : weeks) {
    for (std::size_t d = 0; d < 7; ++d) {
      const calDayCell& cell = week[d];
      const term::Style style = calendarCellStyle(cell, gridFocused).Padding(0, 0);
      // Two digits and a two-column icon fill the four columns; calPadCell adds a space only where
      // the terminal draws the icon narrow.
      cells[d] = calPadCell(style.Render(formatCompactCalendarCell(cell)), cell, gridFocused,
                            kCompactCellWidth);
    }
    out += '\n';
    out += renderCompactRow(cells, gap);
  }
  return out;
}

std::string renderCompactCalendarTab(const Model& m, const std::vector<DueDate>& due,
                                     const model::Time& now) {
  const CalendarCompactLayout layout = calendarCompactLayout(m);
  const CalendarView& v = m.calendar;
  // A month panel of 38 with padding 2 leaves 34, just the grid with its gaps. Title and grid are
  // held to this width.
  const int inner = layout.monthWidth - 2 * layout.monthPadding;
  std::string body = titleStyle().Render(
      truncateTerm(m.catalog().CalendarMonthTitle(v.calYear, v.calMonth), inner));
  body += '\n';
  body += renderCompactGrid(m, gridFrom(m, due, now), layout.gap);
  const std::string month = panelStyle()
                                .Padding(1, layout.monthPadding)
                                .Width(layout.monthWidth)
                                .Render(clampBlock(body, std::max(inner, 1)));
  const std::string tasks = renderCalendarSidebar(m, due, layout.tasksWidth);
  if (!layout.sideBySide) return month + '\n' + tasks;

  const int monthHeight = term::BlockHeight(month);
  // The task panel is stretched to at least the month's height, so that the space below a short
  // list is painted too. A longer list keeps its own height.
  const std::string right = term::Place(
      term::BlockWidth(tasks), std::max(monthHeight, term::BlockHeight(tasks)), term::Left,
      term::Top, tasks, skipBackgrounds() ? term::Color{} : term::Color(palette::surface));
  const std::string fill = fillSpaces(1);
  std::string spacer;
  for (int i = 0; i < monthHeight; ++i) {
    if (i > 0) spacer += '\n';
    spacer += fill;
  }
  return term::JoinHorizontal({month, spacer, right});
}

// ---- keys

void moveAndClear(Model& m, int days) {
  moveCalendarDay(m, days);
  m.status.clear();
}

}  // namespace

// Midnight in the local zone, unlike the noon in UTC used to measure months, because this date is
// compared with care-log stamps and stored with a tick.
model::Time calSelectedDate(const Model& m) {
  const CalendarView& v = m.calendar;
  return model::Time::Date(v.calYear, v.calMonth, selectedDay(v), 0, 0, 0, 0, model::Zone::Local());
}

namespace {

// Moves the selection by days across months and years; the task cursor
// goes back to the first task.
void moveCalendarDay(Model& m, int days) {
  // The date arithmetic carries over: seven days back from 3 January is 27 December of the year
  // before. The three fields are therefore written together, and a selected day of 0 becomes a
  // real one.
  const model::CivilTime c = calSelectedDate(m).AddDays(days).Civil();
  m.calendar.calYear = c.year;
  m.calendar.calMonth = c.month;
  m.calendar.calSelectedDay = c.day;
  m.calendar.taskCursor = 0;
}

}  // namespace

std::vector<CalendarTask> tasksForDate(const Model& m, const model::Time& date) {
  // Asks the engine about all plants again on each call. Drawing goes through tasksFrom with one
  // shared vector instead.
  return tasksFrom(m, dueDates(m, m.now), date);
}

TaskDoneState taskDoneStateForDate(const Model& m, int64_t plantID, const model::Time& date) {
  // The care log is newest first, so the first watering or mark that day is
  // the newest. A stamp counts on its own calendar date, whatever its offset.
  for (const model::CareLogEntry& e : m.careLog) {
    // Entries without a time stamp are passed over, since they belong to no day.
    if (e.PlantID != plantID || e.CreatedAt.IsZero() || !e.CreatedAt.SameDate(date)) continue;
    // The second value tells whether a mark or a real watering decided it. If a mark was followed
    // by a watering on the same day, the watering is found first and the task counts as watered,
    // so toggleSelectedTask will not untick it.
    if (e.EventType == model::EventWatered) return {true, false};
    if (e.EventType == model::EventTaskDone) return {true, true};
  }
  return {};
}

int calendarEventCount(const Model& m) {
  const model::Time at = m.now;
  const model::Time today = at.Local().DateOnly();
  int count = 0;
  // True when the clock's own date and the local date agree, so that the engine's today and the
  // local today are the same day.
  if (today.SameDate(at)) {
    // The engine puts the due date of a plant that does not need water yet at
    // least a day after now, so only thirsty plants can be due today; no need
    // to ask it for each plant.
    for (const model::Plant& p : m.plants) {
      if (model::NeedsWaterNow(p)) ++count;
    }
    return count;
  }
  // A clock in another zone than the local one: ask the engine itself.
  const model::ModelConfig cfg = model::NormalizeModelConfig(m.effectiveModelCfg());
  for (const model::Plant& p : m.plants) {
    // Here the local date may lie a day before or after the clock's own, so the short cut above
    // would not hold.
    if (cfg.IsDueOnDate(p, today, at, cfg.TempForPlant(p, m.liveTempC())).due) ++count;
  }
  return count;
}

int calWeekCount(int year, int month) {
  // Without a given first day the week starts on Sunday.
  return calWeekCount(year, month, model::WeekStart::Sunday);
}

int calWeekCount(int year, int month, model::WeekStart start) {
  const int first = model::WeekColumn(
      model::Time::Date(year, month, 1, 12, 0, 0, 0, model::Zone::UTC()).Weekday(), start);
  // Adding 6 rounds the division up. With 6 blanks and 31 days, 43 / 7 gives 6 weeks; with no
  // blanks and 28 days, 34 / 7 gives 4.
  return (first + daysInMonth(year, month) + 6) / 7;
}

CalCellMode calCellMode(const Model& m, int weeks) {
  const int avail = std::max(contentBodyHeight(m) - 5, 8);
  // Six weeks are compact at any height. Five weeks need 17 lines for the tall form, which takes a
  // content body of at least 22; the floor of 8 only keeps the figure sensible on tiny screens.
  if (weeks >= 6 || weeks * 3 + 2 > avail) return CalCellMode::Compact;
  return CalCellMode::Tall;
}

std::vector<calWeek> buildCalendarGrid(const Model& m) {
  const model::Time now = m.now;
  return gridFrom(m, dueDates(m, now), now);
}

CalendarPanelWidths calendarPanelWidths(const Model& m) {
  const int total = std::max(headerTextWidth(m) - 5, 40);
  // The month takes 62 percent but at least the 61 columns of its panel. A total of 120 gives 74
  // and 46; a total of 95 gives 61 and 34.
  int left = std::max(total * 62 / 100, 61);
  int right = total - left;
  // The task panel's minimum wins over the month's: a total of 80 would leave it 19, so it gets 24
  // and the month 56. renderCalendarTab uses the compact form before it comes to that.
  if (right < 24) {
    right = 24;
    left = total - 24;
  }
  return {std::max(left, 1), std::max(right, 1)};
}

bool calendarCompact(const Model& m) {
  constexpr int kFullGridBudget = 85;  // the grid's panel (61) and the task panel (24)
  // Takes off the same 5 columns as calendarPanelWidths, so both judge by one total: a header
  // width of 89 is compact, 90 is not.
  return headerTextWidth(m) - 5 < kFullGridBudget;
}

CalendarCompactLayout calendarCompactLayout(const Model& m) {
  constexpr int kMinTasksText = 20;
  const int w = headerTextWidth(m);
  CalendarCompactLayout out;
  // 34 columns of grid and 4 of padding, 38 in all.
  const int boxed = compactGridWidth(1) + 4;  // padding two columns each side
  // Besides the panel and the least task text this counts a border of two for each panel, the
  // spacer and the task panel's padding: 67 columns. At exactly 67 the task panel gets 24, which
  // leaves the 20 columns of text asked for.
  if (w >= boxed + 2 + 1 + kMinTasksText + 4 + 2) {
    out.sideBySide = true;
    out.monthWidth = boxed;
    out.tasksWidth = w - (boxed + 2) - 1 - 2;
    return out;
  }
  // Stacked: both panels take the whole width; a narrow frame gives up the
  // month's side padding, then the gaps between days.
  out.monthWidth = std::max(w - 2, 1);
  out.tasksWidth = std::max(w - 2, 1);
  // The order matters, since the gap test uses the padding just decided. A header width of 40
  // keeps both, 39 loses the padding but keeps the gaps, and 35 loses both.
  if (out.monthWidth - 4 < compactGridWidth(1)) out.monthPadding = 0;
  if (out.monthWidth - 2 * out.monthPadding < compactGridWidth(1)) out.gap = 0;
  return out;
}

// Gives exactly four columns: the number is set to the right in two, then the icon slot takes two.
// A blank day must fill the same width, or the days after it would shift.
std::string formatCompactCalendarCell(const calDayCell& cell) {
  if (cell.day == 0) return std::string(static_cast<std::size_t>(kCompactCellWidth), ' ');
  return fmt::format("{:2d}{}", cell.day, calIconSlot(cell.icon));
}

// Centres by terminal columns, not bytes. Text that is too wide is cut without an ellipsis, and an
// odd spare column goes to the right: a two-column number in 7 gets two spaces before and three
// after.
std::string padCenterTerm(std::string_view s, int w) {
  if (w <= 0) return {};
  const int sw = term::TermWidth(s);
  if (sw >= w) return term::TruncateTerm(s, w, "");
  const int left = (w - sw) / 2;
  std::string out(static_cast<std::size_t>(left), ' ');
  out += s;
  out.append(static_cast<std::size_t>(w - sw - left), ' ');
  return out;
}

// Returns two columns for any icon: an empty one becomes spaces, a narrow one is filled and a wide
// one cut. The cell formats count on that.
std::string calIconSlot(std::string_view icon) {
  if (icon.empty()) return std::string(kIconNone);
  const int w = term::TermWidth(icon);
  if (w > 2) return term::TruncateTerm(icon, 2, "");
  std::string out(icon);
  out.append(static_cast<std::size_t>(2 - w), ' ');
  return out;
}

std::string formatCalendarCellLine(const calDayCell& cell, int line, CalCellMode mode) {
  if (cell.day == 0) return padCenterTerm(" ", kCellWidth);
  if (mode == CalCellMode::Compact)
    return padCenterTerm(fmt::format("{:2d}{}", cell.day, calIconSlot(cell.icon)), kCellWidth);
  if (line == 0) return padCenterTerm(fmt::format("{:2d}", cell.day), kCellWidth);
  return padCenterTerm(calIconSlot(cell.icon), kCellWidth);
}

namespace {

Cmd calendarBackToGrid(Model& m, std::string_view /*name*/) {
  m.calendar.calFocus = CalFocus::Grid;
  return {};
}

Cmd calendarToTasks(Model& m, std::string_view /*name*/) {
  CalendarView& v = m.calendar;
  // Already in the list, the key leaves the cursor where it is. Unlike calendarSpace, this also
  // enters the list of a day without tasks.
  if (v.calFocus == CalFocus::Grid) {
    v.calFocus = CalFocus::Tasks;
    v.taskCursor = 0;
  }
  return {};
}

Cmd calendarDayStep(Model& m, std::string_view name) {
  // Moving sideways from the task list returns to the grid first, as the list of the old day no
  // longer applies.
  m.calendar.calFocus = CalFocus::Grid;
  moveAndClear(m, name == keys::H || name == keys::Left ? -1 : 1);
  return {};
}

// A week on the grid, a task in the list.
Cmd calendarVertical(Model& m, std::string_view name) {
  CalendarView& v = m.calendar;
  const bool up = name == keys::K || name == keys::Up;
  if (v.calFocus == CalFocus::Grid) {
    moveAndClear(m, up ? -7 : 7);
  } else if (up) {
    // The cursor stops at both ends of the list and does not wrap around.
    if (v.taskCursor > 0) --v.taskCursor;
  } else if (v.taskCursor < static_cast<int>(tasksForDate(m, calSelectedDate(m)).size()) - 1) {
    // The size is made signed before 1 is taken off, so an empty list gives -1 and the cursor
    // stays at 0. With three tasks it stops at 2.
    ++v.taskCursor;
  }
  return {};
}

Cmd calendarSpace(Model& m, std::string_view /*name*/) {
  CalendarView& v = m.calendar;
  if (v.calFocus != CalFocus::Grid) return toggleSelectedTask(m);
  // An empty day keeps the focus on the grid, so the next arrow key still moves by days.
  if (!tasksForDate(m, calSelectedDate(m)).empty()) {
    v.calFocus = CalFocus::Tasks;
    v.taskCursor = 0;
  }
  return {};
}

// One table serves key dispatch, help and footer, so a key and its texts change together. Rows
// with only a footer name keys without handling them here.
const std::array kCalendarKeys = {
    KeyRow{.footer = {"⌨ Tab/⇧Tab", "tabs", "вкладки", "", 0}},
    KeyRow{.names = {keys::H, keys::Left, keys::L, keys::Right},
           .run = calendarDayStep,
           .help = {"h/l, ←→", "previous / next day", "предыдущий / следующий день"},
           .footer = {"⌨ h/j/k/l", "day", "день", "", 1}},
    KeyRow{.names = {keys::K, keys::Up, keys::J, keys::Down},
           .run = calendarVertical,
           .help = {"k/j, ↑↓", "week back / on; tasks up / down",
                    "неделя назад / вперёд; задачи вверх / вниз"}},
    KeyRow{.names = {keys::Enter},
           .run = calendarToTasks,
           .help = {"Enter", "go to the day's tasks", "перейти к задачам дня"},
           .footer = {"Enter/Space", "tasks", "задачи", keys::Enter, 2}},
    KeyRow{.names = {keys::Space},
           .run = calendarSpace,
           .help = {"Space", "tasks; tick a task off", "задачи; отметить задачу"},
           .footer = {"Space", "toggle", "готово", keys::Space, 3}},
    KeyRow{.names = {keys::Esc},
           .run = calendarBackToGrid,
           .help = {"Esc", "back to the month", "назад к месяцу"},
           .footer = {"Esc", "grid", "сетка", keys::Esc, 4}},
    KeyRow{.names = {keys::Undo},
           .run = runs<undoLast>,
           .help = {"u", "undo the last change", "отменить последнее изменение"}},
    KeyRow{.footer = {"q", "quit", "выход", keys::Quit, 5}},
};

}  // namespace

KeyTable calendarKeys() { return kCalendarKeys; }

Cmd handleCalendarKey(Model& m, const term::KeyMsg& key) {
  // A key that no row names gives an empty command and changes nothing.
  return dispatchKeyTable(kCalendarKeys, m, key.String()).value_or(Cmd{});
}

Cmd toggleSelectedTask(Model& m) {
  const std::vector<CalendarTask> tasks = tasksForDate(m, calSelectedDate(m));
  const int cursor = m.calendar.taskCursor;
  // Checked against a freshly built list, since the day or the plants may have changed after the
  // cursor was set. An empty list ends here too.
  if (cursor < 0 || cursor >= static_cast<int>(tasks.size())) return {};
  const CalendarTask& task = tasks[static_cast<std::size_t>(cursor)];
  const i18n::Catalog cat = m.catalog();
  db::Store* store = m.services.store;

  if (store == nullptr) return {};
  const model::Plant* shown = plantWithID(m, task.PlantID);
  if (shown == nullptr) return refuseChangedPlant(m, task.PlantName);
  if (!task.Done) {
    // The mark and the watering are one act: stored together or not at all.
    const std::string message = cat.LogTaskCompleted(task.PlantName);
    PlantsChange change = changeStoredPlants(
        m, {UndoKind::TaskTicked, task.PlantName}, {*shown},
        [&](db::StoreTx& tx, std::vector<model::Plant>& stored) -> Result<TxEnd> {
          model::Plant& plant = stored[0];
          // The plant is watered at the present time, while the mark goes to the task's own date:
          // ticking a task on another day of the month still waters the plant now.
          model::WaterPlant(plant, m.now);
          if (Error me = tx.MarkTaskDone(task.PlantID, task.Date, message)) return me;
          if (Error ue = tx.UpdatePlant(plant)) return ue;
          return TxEnd::Commit;
        });
    if (change.end != ChangeEnd::Done) return std::move(change.reload);
    m.status = cat.CalendarTaskCompleted(task.PlantName);
    return Cmd::Batch(loadCareLog(store), reloadPlantCareLog(m));
  }

  if (task.DoneByLog) {
    PlantsChange change = changeStoredPlants(
        m, {UndoKind::TaskUnticked, task.PlantName}, {*shown},
        [&](db::StoreTx& tx, std::vector<model::Plant>& /*stored*/) -> Result<TxEnd> {
          // Only the mark is taken back. The stored plant is left alone, so its water level stays
          // where the tick put it; undo is the way to restore both.
          if (Error e = tx.UnmarkTaskDone(task.PlantID, task.Date)) return e;
          return TxEnd::Commit;
        });
    if (change.end != ChangeEnd::Done) return std::move(change.reload);
    m.status = cat.CalendarTaskUnchecked(task.PlantName);
    return loadCareLog(store);
  }

  // The task is done through a watering entry, not a mark, so there is no tick to remove and the
  // store is not touched.
  m.status = cat.CalendarTaskAlreadyWatered(task.PlantName);
  return {};
}

std::string renderCalendarTab(const Model& m) {
  const model::Time now = m.now;
  // Computed once and passed to the grid and the task list, so both show the same dates and the
  // engine is asked once per plant.
  const std::vector<DueDate> due = dueDates(m, now);
  if (calendarCompact(m)) return renderCompactCalendarTab(m, due, now);
  const CalendarPanelWidths widths = calendarPanelWidths(m);

  const std::string left = renderCalendarPanel(m, gridFrom(m, due, now), widths.left);
  const int leftHeight = term::BlockHeight(left);
  std::string right = renderCalendarSidebar(m, due, widths.right);
  // Stretched to at least the month's height, as in the compact form, so that both panels end on
  // the same row when the list is short.
  right = term::Place(term::BlockWidth(right), std::max(leftHeight, term::BlockHeight(right)),
                      term::Left, term::Top, right,
                      skipBackgrounds() ? term::Color{} : term::Color(palette::surface));

  const std::string fill = fillSpaces(1);
  std::string spacer;
  // One column of filler for each row of the month, joined between the panels to hold them apart.
  for (int i = 0; i < leftHeight; ++i) {
    if (i > 0) spacer += '\n';
    spacer += fill;
  }
  return term::JoinHorizontal({left, spacer, right});
}

// ---- the calendar set by other rooms (key dispatch, start-up)

void resetCalendarFocus(Model& m) {
  m.calendar.calFocus = CalFocus::Grid;
  m.calendar.taskCursor = 0;
}

// Sets the date alone. The focus and task cursor keep their values, so a caller that changes the
// day should also call resetCalendarFocus to begin at the first task.
void selectCalendarDay(Model& m, const model::Time& day) {
  m.calendar.calYear = day.Year();
  m.calendar.calMonth = day.Month();
  m.calendar.calSelectedDay = day.Day();
}

}  // namespace vesk::tui
