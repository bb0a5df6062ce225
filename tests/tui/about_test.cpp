// The About tab: its timer chains, the fog pattern and the screen.
#include "tui/about.hpp"

#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"
#include "term/ansi.hpp"

namespace vesk::tui {
namespace {

using testing::DashboardTest;
using testing::key;
using testing::splitLines;
using testing::ticks;

// The position in the table is the fog level, so it must keep exactly the eight entries for levels
// 0 to 7.
constexpr std::string_view kGlyphs[] = {" ", ".", "~", "*", "░", "▒", "▓", "█"};

TEST_F(DashboardTest, EachFivePressOnTheAboutTabAddsAChain) {
  Model m = newModel();
  auto [first, chainA] = send(m, key("5"));
  auto [second, chainB] = send(first, key("5"));
  ASSERT_EQ(ticks(chainA).size(), 1u);
  ASSERT_EQ(ticks(chainB).size(), 1u);

  // Both chains tick: the pattern moves twice as fast.
  Model shown = second;
  Cmd a, b;
  std::tie(shown, a) = send(shown, ticks(chainA)[0].second);
  std::tie(shown, b) = send(shown, ticks(chainB)[0].second);
  // One tick from each chain brings the time to 0.06, and each tick returns a command of its own,
  // which keeps its chain going.
  EXPECT_DOUBLE_EQ(shown.about.aboutFogTime, 0.06);
  EXPECT_TRUE(a && b);

  // Leaving the tab ends both; the time stays where it was.
  shown = press(shown, "1");
  // Off the tab a tick returns an empty command, so nothing schedules the next one and the chain
  // dies out.
  EXPECT_FALSE(send(shown, aboutFogTickMsg{}).second);
  EXPECT_DOUBLE_EQ(send(shown, aboutFogTickMsg{}).first.about.aboutFogTime, 0.06);
}

TEST(ProceduralFog, CellsFollowThePatternAndShareSequences) {
  for (double t : {0.0, 1.23, 40.5}) {
    SCOPED_TRACE(t);
    const std::vector<std::string> rows = splitLines(renderProceduralFog(90, 7, t));
    ASSERT_EQ(rows.size(), 7u);
    for (int r = 0; r < 7; ++r) {
      const std::string& row = rows[static_cast<std::size_t>(r)];
      const std::string plain = term::ansi::Strip(row);
      std::string want;
      int changes = 0;
      int current = -1;
      for (int c = 0; c < 90; ++c) {
        const int level = proceduralFogLevel(c, r, t);
        // Guards the table lookup on the next line, which has no bounds check of its own.
        ASSERT_TRUE(level >= 0 && level <= 7);
        want += kGlyphs[level];
        // The first cell opens a run whatever its level; after that a blank never does. Levels 0,
        // 3, 3, 0, 3, 5 give three runs, opened by the first 0, the first 3 and the 5, and so four
        // sequences with the reset.
        if (current < 0 || (level != current && level != 0)) {
          ++changes;
          current = level;
        }
      }
      EXPECT_EQ(plain, want);
      // One sequence per run of equal style (blanks join any run), and one reset.
      int sequences = 0;
      for (std::size_t i = row.find('\x1b'); i != std::string::npos; i = row.find('\x1b', i + 1))
        ++sequences;
      EXPECT_EQ(sequences, changes + 1) << r;
    }
  }
  // Sizes that are not positive fall back to 80 x 24.
  EXPECT_EQ(splitLines(renderProceduralFog(0, -1, 0)).size(), 24u);
  EXPECT_EQ(term::ansi::Width(renderProceduralFog(0, -1, 0)), 80);
}

TEST(ProceduralFog, MidValueRoundsHalfUp) {
  // At the origin at time 0 every wave is 0: v = 0.5, level 3.5 rounds to 4.
  EXPECT_EQ(proceduralFogLevel(0, 0, 0), 4);
  // Level 4 is the fifth entry of kGlyphs.
  EXPECT_EQ(term::ansi::Strip(renderProceduralFog(1, 1, 0)), "░");
}

TEST_F(DashboardTest, AboutScreenShowsTheCardOverTheFogAndItsFooter) {
  struct Case {
    int w, h;
    model::Language lang;
    std::string footer;
  };
  const Case cases[] = {
      {80, 24, model::Language::English, "Tab switch tabs │ 1–5 jump to tab │ q quit"},
      {200, 60, model::Language::Russian,
       "  ⌨ Tab переключить вкладку │ 1–5 перейти к вкладке │ q выход"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    Model m = send(newModel(), term::WindowSizeMsg{c.w, c.h}).first;
    m.lang = c.lang;
    m.tab = Tab::About;
    const std::vector<std::string> rows = splitLines(View(m));
    ASSERT_EQ(static_cast<int>(rows.size()), c.h);
    for (const std::string& row : rows) EXPECT_EQ(term::ansi::Width(row), c.w);
    // rfind with position 0 can match only at the start, so this tests that the last row begins
    // with the footer, whatever padding follows.
    EXPECT_EQ(term::ansi::Strip(rows.back()).rfind(c.footer, 0), 0u) << rows.back();

    const std::string block = renderAboutSplashBlock(m);
    const int bw = term::ansi::Width(block);
    const int bh = static_cast<int>(splitLines(block).size());
    // The card is centred with the odd column or row left over on the far side: a block 61 wide on
    // 80 columns starts at (80 - 61) / 2 = 9. A block larger than the screen starts at 0.
    const int x = std::max(0, (c.w - bw) / 2);
    const int y = std::max(0, (c.h - bh) / 2);
    const std::string top = term::ansi::Strip(rows[static_cast<std::size_t>(y)]);
    EXPECT_EQ(term::ansi::Cut(top, x, x + 2), "╭─");
    const std::string version = term::ansi::Strip(rows[static_cast<std::size_t>(y + 2)]);
    EXPECT_NE(version.find("vesk (v0.1.1)"), std::string::npos) << version;
  }
}

TEST_F(DashboardTest, AboutScreenKeepsBackgroundsOffInTransparentMode) {
  Model m = newModel();
  m.tab = Tab::About;
  // The switch takes no model and so outlives this one; it has to be off again before other tests
  // draw. The checks are EXPECTs, which let the test go on to that line after a failure.
  ApplyTransparentMode(true);
  const std::string screen = View(m);
  EXPECT_EQ(screen.find("48;"), std::string::npos);
  ApplyTransparentMode(false);
  // "48;2;" opens a 24-bit background colour. Finding one here shows that the search above had
  // something to miss.
  EXPECT_NE(View(m).find("48;2;39;46;51"), std::string::npos);
}

}  // namespace
}  // namespace vesk::tui
