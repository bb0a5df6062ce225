#pragma once
// The calendar tab: the month grid of due waterings and the selected day's
// tasks, which can be ticked off (ticking waters the plant).
//
// Every render recomputes the grid and the tasks from the plants and the
// in-memory care log; the engine is asked once per plant per render, since a
// plant has at most one due date.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/time.hpp"
#include "model/week.hpp"
#include "term/input.hpp"
#include "tui/keytable.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

// Which calendar pane takes the keys.
enum class CalFocus : int { Grid = 0, Tasks = 1 };

struct CalendarView {
  int calYear = 0;
  int calMonth = 0;
  int calSelectedDay = 0;  // 0 or less reads as the 1st
  CalFocus calFocus = CalFocus::Grid;
  int taskCursor = 0;  // not clamped: past the end highlights nothing

  friend bool operator==(const CalendarView&, const CalendarView&) = default;
};

// One watering task on one day.
struct CalendarTask {
  int64_t PlantID = 0;
  std::string PlantName;
  model::Time Date;  // local midnight of the task's day
  bool Urgent = false;
  bool Done = false;
  bool DoneByLog = false;  // when Done: a "task_done" mark decided, not a "watered" entry
};

// One cell of the month grid; day 0 is a blank before the 1st or after the end.
struct calDayCell {
  int day = 0;
  bool selected = false;
  bool today = false;
  bool hasDue = false;
  bool urgent = false;
  std::string icon;
};
using calWeek = std::array<calDayCell, 7>;  // from the week's first day (Sunday unless set)

enum class CalCellMode : int { Tall = 0, Compact = 1 };

struct CalendarPanelWidths {
  int left = 0;
  int right = 0;
};

struct TaskDoneState {
  bool done = false;
  bool byMark = false;
};

// Local midnight of the selected day.
model::Time calSelectedDate(const Model& m);
// The tab entered by its number: the day grid has the focus, the task cursor
// is on the first task.
void resetCalendarFocus(Model& m);
// The month of day shown, with day selected.
void selectCalendarDay(Model& m, const model::Time& day);

std::vector<CalendarTask> tasksForDate(const Model& m, const model::Time& date);
// The newest "watered" or "task_done" entry of the plant on that calendar
// date (each stamp read in its own zone) decides.
TaskDoneState taskDoneStateForDate(const Model& m, int64_t plantID, const model::Time& date);

// Plants due today (the calendar tab's label shows it).
int calendarEventCount(const Model& m);

int calWeekCount(int year, int month);
int calWeekCount(int year, int month, model::WeekStart start);
CalCellMode calCellMode(const Model& m, int weeks);
std::vector<calWeek> buildCalendarGrid(const Model& m);
CalendarPanelWidths calendarPanelWidths(const Model& m);

// Below the width the full grid needs (98 columns), the month is drawn
// compact: four-column cells (day and mark) with a gap, two-letter day
// names, no rules; same marks, colours and keys, and every line within the
// frame from 40 columns up.
bool calendarCompact(const Model& m);
struct CalendarCompactLayout {
  bool sideBySide = false;  // month and tasks side by side, else the tasks below
  int monthWidth = 0;       // the month panel's width (inside its border)
  int monthPadding = 2;     // the month panel's padding columns on each side
  int gap = 1;              // columns between two day cells
  int tasksWidth = 0;       // the task panel's width (inside its border)
};
CalendarCompactLayout calendarCompactLayout(const Model& m);
// One compact cell: "%2d" and the two-column mark, four columns.
std::string formatCompactCalendarCell(const calDayCell& cell);

// s centred in w terminal cells (cut to w when it is as wide or wider).
std::string padCenterTerm(std::string_view s, int w);
// An icon made exactly two terminal cells wide.
std::string calIconSlot(std::string_view icon);
// Seven cells of plain text: line 0 or 1 of a tall cell, or a compact cell.
std::string formatCalendarCellLine(const calDayCell& cell, int line, CalCellMode mode);

Cmd handleCalendarKey(Model& m, const term::KeyMsg& key);
KeyTable calendarKeys();
// Ticks the highlighted task off (watering the plant) or takes a mark back.
Cmd toggleSelectedTask(Model& m);
std::string renderCalendarTab(const Model& m);

}  // namespace vesk::tui
