// The calendar tab: geometry, the grid's due marks against the engine, keys,
// ticking tasks off and taking marks back.
#include "tui/calendar.hpp"

#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"
#include "db/sqlite.hpp"
#include "model/engine.hpp"
#include "term/ansi.hpp"

namespace vesk::tui {
namespace {

using testing::DashboardTest;
using testing::find;
using testing::runCommands;
using testing::splitLines;

// Uses the local zone for every date in these tests, so that days built here compare equal to
// those the calendar builds. Without an hour it gives midnight.
model::Time localDate(int y, int mo, int d, int h = 0) {
  return model::Time::Date(y, mo, d, h, 0, 0, 0, model::Zone::Local());
}

TEST(CalendarGeometry, WeekCounts) {
  struct Case {
    int year, month, weeks;
  } cases[] = {
      {2026, 2, 4},                 // 28 days from a Sunday
      {2026, 5, 6},                 // 31 days from a Friday
      {2026, 8, 6},                 // 31 days from a Saturday
      {2025, 11, 6},                // 30 days from a Saturday
      {2026, 1, 5},  {2024, 2, 5},  // leap February from a Thursday
  };
  // The rows must hold the blanks before the 1st plus the days. May 2026 has 5 blanks before its
  // Friday, and 5 + 31 = 36 cells need 6 rows; January 2026 has 4, and 4 + 31 = 35 fit exactly
  // into 5.
  for (const Case& c : cases)
    EXPECT_EQ(calWeekCount(c.year, c.month), c.weeks) << c.year << "-" << c.month;
}

TEST(CalendarGeometry, CellTextsAreSevenColumns) {
  calDayCell blank;
  calDayCell five{5, false, false, false, false, "  "};
  calDayCell twelve{12, false, false, true, true, "❗"};
  calDayCell due{3, false, false, true, false, "💧"};
  EXPECT_EQ(formatCalendarCellLine(blank, 0, CalCellMode::Tall), "       ");
  EXPECT_EQ(formatCalendarCellLine(five, 0, CalCellMode::Tall), "   5   ");
  EXPECT_EQ(formatCalendarCellLine(twelve, 0, CalCellMode::Tall), "  12   ");
  EXPECT_EQ(formatCalendarCellLine(due, 1, CalCellMode::Tall), "  💧   ");
  EXPECT_EQ(formatCalendarCellLine(five, 1, CalCellMode::Tall), "       ");
  EXPECT_EQ(formatCalendarCellLine(twelve, 0, CalCellMode::Compact), " 12❗  ");
  // The icon slot is two columns wide: no icon becomes two blanks, and a narrow one gets a blank
  // after it.
  EXPECT_EQ(calIconSlot(""), "  ");
  EXPECT_EQ(calIconSlot("x"), "x ");
  // Text longer than the width is cut rather than left to push the grid apart, and width 0 leaves
  // nothing.
  EXPECT_EQ(padCenterTerm("abc", 0), "");
  EXPECT_EQ(padCenterTerm("abcdefghi", 7), "abcdefg");
}

class CalendarTest : public DashboardTest {
 protected:
  // 15 July 2026, 10:00: a Wednesday in a five-week month.
  const model::Time now = localDate(2026, 7, 15, 10);

  Model calendarModel(bool samples = true) {
    // Has to come before the plants and the log are read from the store below.
    if (!samples) removeSamplePlants();
    Model m = newModel();
    // The lambda keeps its own copy of the time, so the model can be copied and handed on without
    // pointing into the fixture.
    m.services.clock = [t = now] { return t; };
    m.now = now;
    m.plants = store_->ListPlants().value();
    m.careLog = store_->AllCareLog(50).value();
    m.tab = Tab::Calendar;
    select(m, 2026, 7, 15);
    return m;
  }

  // Sets the day directly, past the key handling, so the focus and the task cursor stay as they
  // were.
  static void select(Model& m, int y, int mo, int d) {
    m.calendar.calYear = y;
    m.calendar.calMonth = mo;
    m.calendar.calSelectedDay = d;
  }

  // The pointer leads into m.plants and holds only until that list changes or m is assigned anew;
  // a name that isn't there gives nullptr.
  static model::Plant* plantNamed(Model& m, std::string_view name) {
    for (auto& p : m.plants) {
      if (p.Name == name) return &p;
    }
    return nullptr;
  }

  // Builds an entry for the model's log alone; nothing is written to the store. The stamp must be
  // valid RFC 3339 and keeps its own offset, which the date tests below depend on.
  static model::CareLogEntry entry(int64_t plantID, const char* type, const char* stamp) {
    model::CareLogEntry e;
    e.PlantID = plantID;
    e.EventType = type;
    e.CreatedAt = model::Time::ParseRFC3339(stamp).value();
    return e;
  }

  // The model after the care-log reload that cmd asks for.
  static Model reload(Model m, const Cmd& cmd) {
    // loaded points into msgs, so msgs must live until the message is sent. If the command brings
    // no such message, the test is marked as failed and the model comes back as it was.
    const std::vector<Msg> msgs = runCommands(cmd);
    const auto* loaded = find<careLogLoadedMsg>(msgs);
    EXPECT_NE(loaded, nullptr);
    return loaded ? send(std::move(m), *loaded).first : m;
  }

  // Ficus made a one-day plant, full and stored, with 16 July selected: a
  // one-day plant stays due tomorrow even after watering. Its id in id.
  void dailyFicus(Model& m, int64_t& id) {
    model::Plant* daily = plantNamed(m, "Ficus");
    // ASSERT macros work only in functions that return void, hence the id through a reference.
    // They leave this function but not the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(daily, nullptr);
    daily->BaseIntervalDays = 1;
    daily->WaterLevel = 100;
    id = daily->ID;
    // The model's plant and the stored row get the same change, since ticking a task touches both.
    ASSERT_FALSE(store_->SavePlant(*daily));
    select(m, 2026, 7, 16);
  }

  // Focus on the task list, on the named plant's task of the selected day.
  static void focusTask(Model& m, std::string_view name) {
    m.calendar.calFocus = CalFocus::Tasks;
    // The cursor is an index into this list, so the day and the care log must be set before the
    // call. If no task has the name, the cursor stays where it was.
    const auto tasks = tasksForDate(m, calSelectedDate(m));
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      if (tasks[i].PlantName == name) m.calendar.taskCursor = static_cast<int>(i);
    }
  }
};

TEST_F(CalendarTest, CellModeFollowsTheHeight) {
  Model m = calendarModel();
  struct Case {
    int height, weeks;
    CalCellMode mode;
  } cases[] = {
      {0, 4, CalCellMode::Tall},     {24, 4, CalCellMode::Tall},    {23, 4, CalCellMode::Compact},
      {24, 5, CalCellMode::Compact}, {26, 5, CalCellMode::Compact}, {27, 5, CalCellMode::Tall},
      {60, 6, CalCellMode::Compact},
  };
  // Four weeks are tall from 24 rows and five from 27, three rows more for the extra week. Six
  // weeks stay compact even at 60 rows, and height 0 gives the same mode as 24.
  for (const Case& c : cases) {
    m.height = c.height;
    EXPECT_EQ(calCellMode(m, c.weeks), c.mode) << c.height << " rows, " << c.weeks << " weeks";
  }
}

TEST_F(CalendarTest, PanelWidthsAndTheTabFillTheTextWidth) {
  Model m = calendarModel();
  struct Case {
    int width, left, right;
  } cases[] = {{0, 43, 24}, {80, 43, 24}, {98, 61, 24}, {200, 115, 72}};
  // Together the panels take the screen width less 13: 43 + 24 = 67 at 80 columns, 61 + 24 = 85 at
  // 98 and 115 + 72 = 187 at 200. Width 0 is laid out like 80.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    m = send(m, term::WindowSizeMsg{c.width, 34}).first;
    const CalendarPanelWidths w = calendarPanelWidths(m);
    EXPECT_EQ(w.left, c.left);
    EXPECT_EQ(w.right, c.right);
    if (c.width < 98) continue;  // narrower screens get the compact month
    // From 98 columns the whole grid shows, and the tab is as wide as the text.
    for (const std::string& line : splitLines(renderCalendarTab(m))) {
      EXPECT_EQ(term::Width(line), headerTextWidth(m)) << line;
    }
  }
}

// Below 98 columns the month is drawn compact, so that the frame is exact and
// every day is on the screen; from 98 the full grid is unchanged.
TEST_F(CalendarTest, CompactMonthKeepsTheFrameExact) {
  // sideBySide tells whether the tasks stand beside the month or below it. It matters for the
  // compact month alone; the loop moves on to the next case before that check when the full grid
  // is drawn.
  struct Case {
    int width, height;
    bool compact, sideBySide;
  } cases[] = {
      {40, 10, true, false}, {53, 24, true, false},  {80, 24, true, true},
      {97, 24, true, true},  {98, 24, false, false},
  };
  for (const char* lang : {"en", "ru"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(lang) + " " + std::to_string(c.width) + "x" +
                   std::to_string(c.height));
      Model m = calendarModel();
      m.lang = model::ParseLanguage(lang);
      m = send(m, term::WindowSizeMsg{c.width, c.height}).first;
      EXPECT_EQ(calendarCompact(m), c.compact);
      // The tab by itself may be narrower than the text, so this is only an upper bound; the whole
      // View must then fill each row to the exact screen width.
      for (const std::string& line : splitLines(renderCalendarTab(m))) {
        EXPECT_LE(term::Width(line), headerTextWidth(m)) << term::ansi::Strip(line);
      }
      const std::vector<std::string> screen = splitLines(View(m));
      ASSERT_EQ(static_cast<int>(screen.size()), c.height);
      for (const std::string& line : screen)
        EXPECT_EQ(term::Width(line), c.width) << term::ansi::Strip(line);
      const std::string text = term::ansi::Strip(View(m));
      if (!c.compact) {
        // Seven dashes to a cell mark the full grid, whose cells are seven columns wide.
        EXPECT_NE(text.find("╭───────┬"), std::string::npos);
        continue;
      }
      EXPECT_EQ(calendarCompactLayout(m).sideBySide, c.sideBySide);
      // At 40x10 there isn't room to demand the whole month, so only the frame and the layout are
      // checked there.
      if (c.height >= 24) {
        // July 2026 whole: its last day, today's urgent mark, the task beside or below.
        EXPECT_NE(text.find(std::string(lang) == "en" ? "Su   Mo   Tu" : "Вс   Пн   Вт"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("31"), std::string::npos) << text;
        EXPECT_NE(text.find("❗"), std::string::npos) << text;
      }
    }
  }
  // A compact cell is four columns: two for the day and two for the icon. A blank one must be just
  // as wide, or the days after it would shift.
  calDayCell twelve{12, false, false, true, true, "❗"};
  EXPECT_EQ(formatCompactCalendarCell(twelve), "12❗");
  EXPECT_EQ(formatCompactCalendarCell(calDayCell{}), "    ");
}

TEST_F(CalendarTest, AWeekFromMonday) {
  // July 2026 starts on a Wednesday: column 3 from Sunday, 2 from Monday.
  EXPECT_EQ(calWeekCount(2026, 7, model::WeekStart::Sunday), 5);
  EXPECT_EQ(calWeekCount(2026, 8, model::WeekStart::Sunday), 6);  // 31 days from a Saturday
  // The Saturday has 5 blanks before it in a week from Monday, and 5 + 31 = 36 cells still need 6
  // rows.
  EXPECT_EQ(calWeekCount(2026, 8, model::WeekStart::Monday), 6);
  EXPECT_EQ(calWeekCount(2026, 2, model::WeekStart::Sunday), 4);  // 28 days from a Sunday
  // Sunday the 1st is the last column of a week from Monday, so 6 blanks come first: 6 + 28 = 34
  // cells, one row more than the 4 from Sunday.
  EXPECT_EQ(calWeekCount(2026, 2, model::WeekStart::Monday), 5);
  Model m = calendarModel();
  m.weekStart = model::WeekStart::Monday;
  const std::vector<calWeek> weeks = buildCalendarGrid(m);
  // Day 0 stands for a cell outside the month.
  EXPECT_EQ(weeks[0][2].day, 1);
  EXPECT_EQ(weeks[0][1].day, 0);
  m = send(m, term::WindowSizeMsg{110, 34}).first;
  EXPECT_NE(term::ansi::Strip(renderCalendarTab(m)).find("│  Mon  │  Tue"), std::string::npos);
  m.lang = model::Language::Russian;
  // 80 columns bring the compact month, where a heading starts every five columns: a four-column
  // cell and one column between.
  m = send(m, term::WindowSizeMsg{80, 24}).first;
  EXPECT_NE(term::ansi::Strip(renderCalendarTab(m)).find("Пн   Вт   Ср   Чт   Пт   Сб   Вс"),
            std::string::npos);
}

TEST_F(CalendarTest, GridMarksTheEnginesDueDaysOnly) {
  Model m = calendarModel();
  // Two plants due on the same future day, and one with unset weather.
  m.liveWeather = weather::Conditions{.TemperatureC = 31};
  // Taken after the weather is set, so that the engine is asked below with the same settings and
  // temperature as the grid.
  const model::ModelConfig cfg = m.effectiveModelCfg();
  // June lies before now, July contains it, and the other two lie after it, so past, present and
  // future days are all compared.
  for (int month : {6, 7, 8, 9}) {
    select(m, 2026, month, 1);
    const auto weeks = buildCalendarGrid(m);
    EXPECT_EQ(static_cast<int>(weeks.size()), calWeekCount(2026, month));
    for (const calWeek& week : weeks) {
      for (const calDayCell& cell : week) {
        if (cell.day == 0) continue;
        // A cell sums up all plants: due if any plant is due, urgent if any of the due ones is
        // urgent. One urgent plant among several turns the drop into the exclamation mark.
        bool due = false, urgent = false;
        for (const auto& p : m.plants) {
          auto r =
              model::IsDueOnDateWithConfig(p, localDate(2026, month, cell.day), now, cfg, 31.0);
          due = due || r.due;
          urgent = urgent || (r.due && r.urgent);
        }
        SCOPED_TRACE(std::to_string(month) + "/" + std::to_string(cell.day));
        EXPECT_EQ(cell.hasDue, due);
        EXPECT_EQ(cell.urgent, urgent);
        EXPECT_EQ(cell.icon, urgent ? "❗" : due ? "💧" : "  ");
        EXPECT_EQ(cell.today, month == 7 && cell.day == 15);
        // Each month is drawn with its 1st selected, so the selection is never on today's cell.
        EXPECT_EQ(cell.selected, cell.day == 1);
      }
    }
  }
  // Today: the sample plants that need water, all urgent.
  std::vector<std::string> names;
  // The date is passed in, so the result is today's tasks although 1 September is still selected.
  for (const auto& t : tasksForDate(m, now)) {
    EXPECT_TRUE(t.Urgent);
    names.push_back(t.PlantName);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Monstera"}));
  EXPECT_EQ(calendarEventCount(m), 1);
  // A plant that is dry now is listed under today and not under the day before.
  EXPECT_TRUE(tasksForDate(m, now.AddDays(-1)).empty());
}

TEST_F(CalendarTest, KeysMoveTheDayAndTheFocus) {
  Model m = calendarModel();
  select(m, 2027, 1, 1);
  m.status = "old";
  // h and left go back a day, l and right forward a day, j and k move by a week. The moves cross
  // the year: a day before 1 January 2027 is 31 December 2026, and a week after that is 7 January.
  m = press(m, "h");
  EXPECT_EQ(m.calendar, (CalendarView{2026, 12, 31, CalFocus::Grid, 0}));
  EXPECT_EQ(m.status, "");
  m = press(m, "j");
  EXPECT_EQ(m.calendar, (CalendarView{2027, 1, 7, CalFocus::Grid, 0}));
  m = press(press(m, "k"), "right");
  EXPECT_EQ(m.calendar, (CalendarView{2027, 1, 1, CalFocus::Grid, 0}));
  m.calendar.calSelectedDay = 0;  // read as the 1st
  EXPECT_EQ(calSelectedDate(m), localDate(2027, 1, 1));
  // The step starts from the 1st, as which day 0 is read, and so ends on the last day of the month
  // before.
  m = press(m, "left");
  EXPECT_EQ(m.calendar, (CalendarView{2026, 12, 31, CalFocus::Grid, 0}));

  // No task that day: Space stays in the grid, Enter still enters the list.
  m = press(m, " ");
  EXPECT_EQ(m.calendar.calFocus, CalFocus::Grid);
  m = press(m, "enter");
  EXPECT_EQ(m.calendar.calFocus, CalFocus::Tasks);
  m = press(m, "esc");
  EXPECT_EQ(m.calendar.calFocus, CalFocus::Grid);

  // Today has Monstera: Space enters the list; up/down stay within it.
  select(m, 2026, 7, 15);
  m = press(m, " ");
  EXPECT_EQ(m.calendar.calFocus, CalFocus::Tasks);
  // Monstera is the only task, so both steps down leave the cursor at 0.
  m = press(press(m, "j"), "j");
  EXPECT_EQ(m.calendar.taskCursor, 0);
  m = press(m, "enter");
  EXPECT_EQ(m.calendar.calFocus, CalFocus::Tasks);
  // A day move from the list returns to the grid.
  m = press(m, "l");
  EXPECT_EQ(m.calendar, (CalendarView{2026, 7, 16, CalFocus::Grid, 0}));
}

TEST_F(CalendarTest, TickingATaskWatersThePlant) {
  for (const char* lang : {"en", "ru"}) {
    SCOPED_TRACE(lang);
    Model m = calendarModel();
    m.lang = model::ParseLanguage(lang);
    const int64_t id = plantNamed(m, "Monstera")->ID;
    // The first Space only moves the focus into the list; the second, sent below, ticks the task.
    m = press(m, " ");
    auto [ticked, cmd] = send(m, testing::key(" "));
    ASSERT_FALSE(ticked.err) << ticked.err.message();
    const bool en = std::string(lang) == "en";
    EXPECT_EQ(ticked.status, en ? "✓ Task completed: Monstera" : "✓ Задача выполнена: Monstera");
    EXPECT_EQ(plantNamed(ticked, "Monstera")->WaterLevel, 100);
    EXPECT_EQ(plantNamed(ticked, "Monstera")->LastUpdatedAt, now);
    EXPECT_EQ(store_->GetPlant(id)->WaterLevel, 100);
    std::vector<model::CareLogEntry> marks;
    // Held first: value() of a temporary would dangle in the loop.
    const auto log = store_->CareLogForPlant(id, 10);
    for (const auto& e : log.value()) {
      if (e.EventType == "task_done") marks.push_back(e);
    }
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Message,
              en ? "Task completed: water Monstera" : "Задача выполнена: полить Monstera");
    // The mark is stamped with noon of the selected day, not with the clock's 10:00.
    EXPECT_EQ(marks[0].CreatedAt.FormatRFC3339(), localDate(2026, 7, 15, 12).FormatRFC3339());
    // Watered, Monstera is no longer due today.
    EXPECT_EQ(calendarEventCount(reload(ticked, cmd)), 0);
    // The store now holds a watered Monstera; the next language needs her dry again.
    ASSERT_NO_FATAL_FAILURE(freshStore());
  }
}

TEST_F(CalendarTest, TheNewerOfAWateringAndAMarkDecides) {
  Model m = calendarModel();
  int64_t id = 0;
  ASSERT_NO_FATAL_FAILURE(dailyFicus(m, id));
  const auto watered = entry(id, "watered", "2026-07-16T08:00:00+03:00");
  // +14:00 and -10:00 stamps count on their own dates.
  const auto mark = entry(id, "task_done", "2026-07-16T12:00:00+14:00");
  // In UTC this is 16 July 09:30, yet it counts for the 15th; the mark above is 15 July 22:00 in
  // UTC and counts for the 16th. Converting the stamps to one zone would swap the two.
  const auto otherDay = entry(id, "task_done", "2026-07-15T23:30:00-10:00");
  struct Case {
    std::vector<model::CareLogEntry> log;
    TaskDoneState state;
    std::string status;
  } cases[] = {
      {{}, {false, false}, "✓ Task completed: Ficus"},
      {{otherDay}, {false, false}, "✓ Task completed: Ficus"},
      {{mark, watered}, {true, true}, "Task unchecked: Ficus"},
      {{watered, mark}, {true, false}, "Already watered today: Ficus"},
      {{entry(id, "note", "2026-07-16T09:00:00Z"), watered},
       {true, false},
       "Already watered today: Ficus"},
  };
  // The log runs from newest to oldest, and the first watering or mark of the plant on that date
  // decides. The place in the list counts, not the stamp: the same two entries give opposite
  // answers when swapped. A note is passed over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    m.careLog = c.log;
    const TaskDoneState s = taskDoneStateForDate(m, id, localDate(2026, 7, 16));
    EXPECT_EQ(s.done, c.state.done);
    EXPECT_EQ(s.byMark, c.state.byMark);
    focusTask(m, "Ficus");
    // Toggling a copy keeps m's plants and status the same for the next case, while what the
    // toggles write to the store adds up.
    Model toggled = m;
    toggleSelectedTask(toggled);
    EXPECT_EQ(toggled.status, c.status);
  }
}

TEST_F(CalendarTest, UntickingRemovesTheMarkAndKeepsTheLevel) {
  Model m = calendarModel();
  int64_t id = 0;
  ASSERT_NO_FATAL_FAILURE(dailyFicus(m, id));
  focusTask(m, "Ficus");

  Cmd cmd = toggleSelectedTask(m);
  ASSERT_FALSE(m.err) << m.err.message();
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE event_type = 'task_done'"), 1);
  // Brings the stored mark into m.careLog, from which the state of the task is read.
  m = reload(m, cmd);
  // Indexing by the cursor works because the one-day Ficus stays in the list of the 16th after the
  // tick.
  ASSERT_TRUE(tasksForDate(m, localDate(2026, 7, 16))[m.calendar.taskCursor].DoneByLog);

  cmd = toggleSelectedTask(m);
  EXPECT_EQ(m.status, "Task unchecked: Ficus");
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE event_type = 'task_done'"), 0);
  // Taking the mark back doesn't take the water back.
  EXPECT_EQ(store_->GetPlant(id)->WaterLevel, 100);
  m = reload(m, cmd);
  EXPECT_FALSE(tasksForDate(m, localDate(2026, 7, 16))[m.calendar.taskCursor].Done);

  // A cursor past the end does nothing.
  m.calendar.taskCursor = 3;
  m.status = "same";
  EXPECT_FALSE(toggleSelectedTask(m));
  EXPECT_EQ(m.status, "same");
}

TEST_F(CalendarTest, AFailedTickStoresNeitherMarkNorWatering) {
  Model m = calendarModel();
  const int64_t id = plantNamed(m, "Monstera")->ID;
  // SQLite now refuses every update of plants while care_log still accepts rows. A mark left
  // behind would mean that the two writes aren't undone together.
  exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON plants BEGIN SELECT RAISE(ABORT, 'plant is pinned'); "
      "END");
  m.calendar.calFocus = CalFocus::Tasks;
  m.status = "before";
  // An empty command also means that no reload is asked for. The status, the stored plant and the
  // model's plant must all be as before, with the reason in m.err.
  EXPECT_FALSE(toggleSelectedTask(m));
  ASSERT_TRUE(m.err);
  EXPECT_EQ(m.status, "before");
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE event_type = 'task_done'"), 0);
  EXPECT_EQ(store_->GetPlant(id)->WaterLevel, 0);
  EXPECT_EQ(plantNamed(m, "Monstera")->WaterLevel, 0);
}

TEST_F(CalendarTest, TaskListLines) {
  Model m = calendarModel();
  m = send(m, term::WindowSizeMsg{110, 34}).first;
  // Captures m by reference and draws afresh on each call, so the changes to m below show up.
  auto plain = [&] { return term::ansi::Strip(renderCalendarTab(m)); };
  EXPECT_NE(plain().find("📅 July 2026"), std::string::npos);
  EXPECT_NE(plain().find("July 15:"), std::string::npos);
  EXPECT_NE(plain().find("○  Water Monstera !"), std::string::npos) << plain();
  for (const char* day : {"Sun", "Mon", "Sat"}) EXPECT_NE(plain().find(day), std::string::npos);

  // Goes to the front, the place of the newest entry. The plant itself stays dry in the model, so
  // the filled circle and the missing "!" come from the log alone.
  m.careLog.insert(m.careLog.begin(),
                   entry(plantNamed(m, "Monstera")->ID, "watered", "2026-07-15T09:00:00Z"));
  EXPECT_NE(plain().find("●  Water Monstera "), std::string::npos);
  EXPECT_EQ(plain().find("Monstera !"), std::string::npos);

  select(m, 2026, 7, 14);
  EXPECT_NE(plain().find("No tasks for this day."), std::string::npos);
  m.lang = model::Language::Russian;
  EXPECT_NE(plain().find("Нет задач на этот день."), std::string::npos);
  EXPECT_NE(plain().find("📅 Июль 2026"), std::string::npos);
}

}  // namespace
}  // namespace vesk::tui
