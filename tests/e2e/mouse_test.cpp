// The mouse in a real terminal: clicks on tab labels and footer hints.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

// A left click at a 0-based cell, as an SGR mouse report (press, release).
void click(Session& s, int x, int y) {
  std::string hex;
  for (char c : fmt::format("\x1b[<0;{};{}M\x1b[<0;{};{}m", x + 1, y + 1, x + 1, y + 1)) {
    hex += fmt::format("{:02x} ", static_cast<unsigned char>(c));
  }
  s.SendHex(hex);
}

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
  click(s, columnOf(s, 1, "Журнал ухода") + 2, 1);
  ASSERT_TRUE(s.WaitFor("PgUp/PgDn страница"));
  click(s, columnOf(s, 1, "Календарь") + 1, 1);
  ASSERT_TRUE(s.WaitFor("Enter/Space задачи"));
}

TEST(Mouse, ClickOnTheFooterQuitQuits) {
  Session s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("a добавить"));
  s.Key("3");
  ASSERT_TRUE(s.WaitFor("q выход"));
  // A hint that only explains keys does nothing.
  click(s, columnOf(s, 22, "PgUp/PgDn"), 22);
  click(s, columnOf(s, 22, "q выход"), 22);
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(s.TerminalProblems(), "");
}

TEST(Mouse, AboutFooterQuitQuits) {
  Session s;
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("a добавить"));
  s.Key("5");
  ASSERT_TRUE(s.WaitFor("q выход"));
  click(s, columnOf(s, 23, "q выход") + 2, 23);
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace vesk::e2e
