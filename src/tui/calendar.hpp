#pragma once
// The calendar tab: the month grid of due waterings and the selected day's
// tasks.

#include <string>

#include "term/input.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

// Which calendar pane takes the keys.
enum class CalFocus : int { Grid = 0, Tasks = 1 };

struct CalendarView {
  int calYear = 0;
  int calMonth = 0;
  int calSelectedDay = 0;
  CalFocus calFocus = CalFocus::Grid;
  int taskCursor = 0;

  friend bool operator==(const CalendarView&, const CalendarView&) = default;
};

// Plants due today (the calendar tab's label shows it).
int calendarEventCount(const Model& m);
Cmd handleCalendarKey(Model& m, const term::KeyMsg& key);
std::string renderCalendarTab(const Model& m);

}  // namespace vesk::tui
