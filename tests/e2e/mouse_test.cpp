// The mouse in a real terminal: clicks on tab labels and footer hints.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

// The column where `text` starts on screen row y.
int columnOf(Session& s, int y, const std::string& text) {
  const std::vector<std::string> cells = Cells(s.Rows()[static_cast<std::size_t>(y)]);
  for (std::size_t x = 0; x < cells.size(); ++x) {
    std::string here;
    for (std::size_t i = x; i < cells.size() && here.size() < text.size(); ++i) here += cells[i];
    if (here.rfind(text, 0) == 0) return static_cast<int>(x);
  }
  ADD_FAILURE() << text << " not on row " << y << "\n" << Numbered(s.Rows());
  return 0;
}

TEST(Mouse, ClickOnATabLabelSwitchesTab) {
  // Wide enough that the weather text never cuts the tab bar, whenever it arrives.
  Session s({.width = 120, .height = 30});
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("a добавить"));
  s.Mouse(0, columnOf(s, 1, "Журнал ухода") + 2, 1);
  ASSERT_TRUE(s.WaitFor("PgUp/PgDn страница"));
  s.Mouse(0, columnOf(s, 1, "Календарь") + 1, 1);
  ASSERT_TRUE(s.WaitFor("Enter/Space задачи"));
}

TEST(Mouse, ClickOnTheFooterQuitQuits) {
  Session s;
  // A care log longer than the screen, so that a page would show.
  ASSERT_EQ(s.RunVesk({"-json"}).status, 0);
  ASSERT_EQ(s.SQL("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
                  "INSERT INTO care_log (plant_id, event_type, message, created_at) "
                  "SELECT 1, 'note', 'entry ' || i, '2026-01-01T10:00:00+03:00' FROM n;")
                .status,
            0);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("a добавить"));
  ASSERT_TRUE(s.WaitFor("18.5°C"));  // nothing left to arrive on its own
  s.Key("3");
  ASSERT_TRUE(s.WaitFor("q выход"));
  ASSERT_TRUE(s.WaitFor(" / 40 "));
  const std::string before = s.Screen();

  // A hint that only explains keys does nothing: one line down and back up
  // after the click gives the screen from before it, not a page further.
  s.Mouse(0, columnOf(s, 22, "PgUp/PgDn"), 22);
  s.Key("j");
  ASSERT_TRUE(s.WaitFor("▲ 2–"));
  s.Key("k");
  EXPECT_TRUE(s.WaitUntil([&] { return s.Screen() == before; })) << "before:\n"
                                                                 << before << "after:\n"
                                                                 << s.Screen();

  s.Mouse(0, columnOf(s, 22, "q выход"), 22);
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.TerminalProblems(), "");
}

TEST(Mouse, AboutFooterQuitQuits) {
  Session s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("a добавить"));
  s.Key("5");
  ASSERT_TRUE(s.WaitFor("q выход"));
  s.Mouse(0, columnOf(s, 23, "q выход") + 2, 23);
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace vesk::e2e
