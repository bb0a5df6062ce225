// The calendar tab in a real terminal: the month, today's urgent watering,
// and ticking it off.

#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.hpp"
#include "model/time.hpp"

namespace vesk::e2e {
namespace {

TEST(Calendar, ShowsTodaysUrgentWateringAndTicksItOff) {
  // January comes first, because the title lookup below uses the month number minus one as the
  // index.
  const char* enMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
  const char* ruMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                            "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
  struct Case {
    const char* lang;
    const char* const* months;
    std::string days, tab, task, ticked, none;
  } cases[] = {
      {"ru", ruMonths, "Вс   │  Пн   │  Вт", "Календарь (1)", "Полить Monstera",
       "✓ Задача выполнена: Monstera", "Нет задач на этот день."},
      {"en", enMonths, "Sun  │  Mon  │  Tue", "Calendar (1)", "Water Monstera",
       "✓ Task completed: Monstera", "No tasks for this day."},
  };
  // Each language runs in a session of its own, so ticking the task off in one round does not
  // affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    SessionOptions options;
    options.width = 110;
    options.height = 34;
    Session s(options);
    s.WriteSettings(SettingsTOML(s.Weather().URL(), true, "", c.lang));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.WaitFor(c.tab));
    s.Key("2");
    const model::Time today = model::Time::Now();
    // Month() counts from 1, so March, month 3, takes index 2.
    const std::string title =
        std::string("📅 ") + c.months[today.Month() - 1] + " " + std::to_string(today.Year());
    ASSERT_TRUE(s.WaitFor(title));
    ASSERT_TRUE(s.WaitForExactFrame());
    const std::string screen = s.Screen();
    EXPECT_NE(screen.find(c.days), std::string::npos) << screen;
    EXPECT_NE(screen.find("❗"), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.task + " !"), std::string::npos) << screen;

    // Two presses go out without waiting for the screen in between, yet the end state must be that
    // of one completed task: a full water level and a single task_done entry.
    s.Keys({"Space"});
    s.Keys({"Space"});
    ASSERT_TRUE(s.WaitFor(c.ticked));
    ASSERT_TRUE(s.WaitFor(c.none));  // watered, Monstera is due again in days
    // The label carries the number of open tasks, so "(1)" has to vanish once Monstera is done.
    ASSERT_TRUE(s.WaitForGone(c.tab));
    // The level column is REAL, so SQLite prints a full plant as 100.0 and not 100.
    EXPECT_EQ(s.SQL("SELECT water_level FROM plants WHERE name = 'Monstera';").output, "100.0\n");
    EXPECT_EQ(s.SQL("SELECT count(*) FROM care_log WHERE event_type = 'task_done';").output, "1\n");
  }
}

}  // namespace
}  // namespace vesk::e2e
