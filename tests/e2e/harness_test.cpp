// The screen checkers themselves: a checker that passes a broken screen
// would let every dashboard test pass with it.

#include "e2e/harness.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vesk::e2e {
namespace {

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// An exact 40x10 frame with a little text inside.
std::vector<std::string> exactFrame() {
  std::vector<std::string> rows;
  rows.push_back(" ╭" + repeat("─", 36) + "╮ ");
  for (int y = 1; y < 9; ++y) rows.push_back(" │  " + std::string(32, ' ') + "  │ ");
  rows.push_back(" ╰" + repeat("─", 36) + "╯ ");
  rows[1] = " │  Все 💧 растения" + std::string(17, ' ') + "  │ ";
  return rows;
}

TEST(FrameProblems, FindsEveryWayTheFrameBreaks) {
  ASSERT_EQ(FrameProblems(exactFrame(), 40, 10), std::vector<std::string>{});

  struct Case {
    const char* name;
    std::function<void(std::vector<std::string>&)> breakIt;
    const char* problem;
  };
  const Case cases[] = {
      {"a line one cell too wide pushes the border",
       [](auto& r) { r[3] = " │  " + std::string(33, ' ') + "  │"; }, "row 3 column 39"},
      {"a line one cell short pulls the border in",
       [](auto& r) { r[4] = " │  " + std::string(31, ' ') + "  │  "; }, "row 4 column 38"},
      {"an emoji measured as one cell",
       [](auto& r) { r[1] = " │  Все 💧 растения" + std::string(18, ' ') + "  │ "; },
       "row 1 is 41 cells wide"},
      {"a lost corner", [](auto& r) { r[9] = " ╰" + repeat("─", 37) + " "; }, "row 9 column 38"},
      {"text in the padding", [](auto& r) { r[5] = " │ x" + std::string(32, ' ') + "  │ "; },
       "row 5 column 3"},
      {"a missing row", [](auto& r) { r.pop_back(); }, "9 rows instead of 10"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows = exactFrame();
    c.breakIt(rows);
    std::vector<std::string> problems = FrameProblems(rows, 40, 10);
    ASSERT_FALSE(problems.empty()) << c.name;
    EXPECT_NE(problems.front().find(c.problem), std::string::npos)
        << c.name << ": " << problems.front();
  }
}

TEST(Cells, WideCharactersTakeTwoCells) {
  std::vector<std::string> cells = Cells("a💧б");
  EXPECT_EQ(cells, (std::vector<std::string>{"a", "💧", "", "б"}));
  EXPECT_EQ(Slice("│ a💧б │", 2, 6), "a💧б");
}

TEST(BackgroundSequences, SeesBackgroundsOnlyWhereTheyAre) {
  struct Case {
    const char* screen;
    bool background;
  };
  const Case cases[] = {
      {"\x1b[48;2;39;46;51m x", true},
      {"\x1b[1;38;5;48;44mx", true},  // 48 is the foreground's colour index; 44 is a background
      {"\x1b[41mx", true},
      {"\x1b[103mx", true},
      {"\x1b[48;5;236mx", true},
      {"\x1b[38;2;48;48;48mx", false},
      {"\x1b[38;5;48mx\x1b[49m\x1b[0m", false},
      {"plain text 48", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!BackgroundSequences(c.screen).empty(), c.background) << c.screen + 1;
  }
}

// Two different characters may reach vesk in one read, as text: the second
// is sent only after a wait has seen the first one's effect. (No tmux runs
// here; the refusal comes before anything is sent.)
TEST(Keys, ADifferentCharacterWaitsForThePreviousOnesEffect) {
  Session s;
  EXPECT_NONFATAL_FAILURE(s.Keys({"4", "b"}), "wait for the effect of \"4\"");
  s.Key("4");
  EXPECT_NONFATAL_FAILURE(s.Key("b"), "wait for the effect of \"4\"");
  EXPECT_NONFATAL_FAILURE(s.Keys({"Tab", "j", "l"}), "wait for the effect of \"j\"");

  // Repeats, keys between, and a wait in between are all fine.
  s.WaitUntil([] { return true; });
  s.Keys({"j", "j", "Tab", "l", "Enter", "b"});
  s.Key("b");
  s.Mouse(0, 1, 1);
  s.Key("q");
  s.WaitUntil([] { return true; });
  s.Key("4");
}

}  // namespace
}  // namespace vesk::e2e
