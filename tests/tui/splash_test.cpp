// The start-up splash: colours, easing, the particle field, the phases and
// what each frame shows.
#include "tui/splash.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "dashboard_fixture.hpp"
#include "term/ansi.hpp"
#include "tui/random.hpp"

namespace vesk::tui {
namespace {

using testing::DashboardTest;
using testing::splitLines;
using testing::ticks;

Model sized(int w, int h, model::Language lang = model::Language::English) {
  Model m;
  m.lang = lang;
  m.width = w;
  m.height = h;
  return m;
}

TEST(SplashColours, BlendAndFallBackToBlack) {
  struct Case {
    std::string a, b;
    double t;
    std::string want;
  };
  // The factor is the weight of the first colour: 1 gives a, 0 gives b. Each channel is blended on
  // its own, so at 0.5 red is (167 + 39) / 2 = 103, or 67 in hex. A string of the wrong length
  // counts as black as a whole, while a bad pair of digits zeroes just its own channel.
  const Case cases[] = {
      {"#a7c080", "#272e33", 0.5, "#67775a"},  // blue 89.5 rounds up
      {"#a7c080", "#272e33", 1, "#a7c080"},   {"#a7c080", "#272e33", 0, "#272e33"},
      {"a7c080", "#272e33", 1, "#a7c080"},  // the "#" is optional
      {"#a7c08", "#ffffff", 1, "#000000"},  // not six digits: black
      {"#a7c0800", "#ffffff", 1, "#000000"},  {"", "#ffffff", 0.5, "#808080"},
      {"#zz10ff", "#ffffff", 1, "#0010ff"},  // an unreadable pair is 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(blendHexColors(c.a, c.b, c.t), c.want) << c.a << " " << c.b << " " << c.t;
  }
  // The strength is clamped before blending towards #272e33: 1.5 acts as 1 and -1 as 0.
  EXPECT_EQ(splashColor("#a7c080", 1.5), "#a7c080");
  EXPECT_EQ(splashColor("#a7c080", -1), "#272e33");
  EXPECT_EQ(splashColor("#a7c080", 0.5), "#67775a");
}

TEST(SplashEasing, CurvesAndTheirEnds) {
  struct Case {
    double p, reveal, out;
  };
  // The reveal values fit 4p³ up to the middle and its mirror image after it, the others 1 - (1 -
  // p)². At 0.25 that gives 4 × 0.015625 = 0.0625 and 1 - 0.5625 = 0.4375. Progress outside 0 to 1
  // is clamped.
  const Case cases[] = {
      {-1, 0, 0}, {0, 0, 0}, {0.25, 0.0625, 0.4375}, {0.5, 0.5, 0.75}, {0.75, 0.9375, 0.9375},
      {1, 1, 1},  {2, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(splashRevealEase(c.p), c.reveal) << c.p;
    EXPECT_DOUBLE_EQ(splashEaseOut(c.p), c.out) << c.p;
  }
}

TEST(SplashFog, CountsAndLayersFollowTheScreenSize) {
  struct Case {
    int w, h, count, far;
  };
  // The counts fit one particle per 50 cells, kept between 30 and 80: 80x24 has 1920 cells, so 38;
  // 40x10 would give 8 and is raised to 30; 200x60 would give 240 and is cut to 80. An unset size
  // counts as 80x24.
  const Case cases[] = {{80, 24, 38, 24}, {40, 10, 30, 19}, {200, 60, 80, 52}, {0, 0, 38, 24}};
  seedRandom(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Model m = sized(c.w, c.h);
    m.splash.splashFog.assign(3, splashParticle{});  // replaced, not added to
    initSplashFog(m);
    const auto& fog = m.splash.splashFog;
    ASSERT_EQ(static_cast<int>(fog.size()), c.count);
    const double w = c.w > 0 ? c.w : 80, h = c.h > 0 ? c.h : 24;
    for (int i = 0; i < c.count; ++i) {
      const splashParticle& p = fog[static_cast<std::size_t>(i)];
      // Far particles come first in the vector, so the index alone tells the layer. Base speeds
      // from 3 up to 12 are scaled by 0.45 for the far layer and 1.05 for the near one.
      const bool far = i < c.far;
      EXPECT_TRUE(far ? (p.ch == U'.' || p.ch == U',') : (p.ch == U'~' || p.ch == U'*')) << i;
      EXPECT_GE(p.speed, far ? 0.45 * 3 : 1.05 * 3);
      EXPECT_LT(p.speed, far ? 0.45 * 12 : 1.05 * 12);
      EXPECT_GE(p.driftY, far ? 0.05 : 0.1);
      EXPECT_LT(p.driftY, far ? 0.1 : 0.18);
      EXPECT_TRUE(p.x >= 0 && p.x < w && p.y >= 0 && p.y < h);
    }
  }
}

TEST(SplashFog, ParticlesMoveLeftAndDownAndWrapRound) {
  Model m = sized(80, 24);
  m.splash.splashFog = {
      {40, 10, 3, 0.1, U'.'},
      {0.05, 5, 3, 0.1, U'~'},     // leaves the left edge
      {50, 23.999, 3, 0.5, U'*'},  // leaves the bottom
  };
  updateSplashFog(m);
  // driftY is a share of the horizontal step, so the first particle moves 0.1 left but just 0.01
  // down. The second reaches -0.05 and returns at 79.95; the third reaches 24.049 and returns at
  // 0.049. The expected values repeat this arithmetic because subtracting near zero magnifies
  // rounding beyond what EXPECT_DOUBLE_EQ accepts.
  const double d = 3 * 0.033333333;  // one tick at 3 cells per second
  const auto& fog = m.splash.splashFog;
  EXPECT_DOUBLE_EQ(fog[0].x, 40 - d);
  EXPECT_DOUBLE_EQ(fog[0].y, 10 + 0.1 * d);
  // Back at the right edge on a fresh row.
  EXPECT_DOUBLE_EQ(fog[1].x, 0.05 - d + 80);
  EXPECT_TRUE(fog[1].y >= 0 && fog[1].y < 24);
  // Back at the top on a fresh column.
  EXPECT_DOUBLE_EQ(fog[2].y, 23.999 + 0.5 * d - 24);
  EXPECT_TRUE(fog[2].x >= 0 && fog[2].x < 80);
}

TEST(SplashFade, BandsByRemainingStrength) {
  EXPECT_EQ(splashFadeBand(0.46), FadeBand::Scene);
  EXPECT_EQ(splashFadeBand(0.45), FadeBand::FaintFog);
  EXPECT_EQ(splashFadeBand(0.13), FadeBand::FaintFog);
  EXPECT_EQ(splashFadeBand(0.12), FadeBand::Dashboard);

  // Tick by tick: the scene dims over ticks 1-5, the fog is faint from tick
  // 6, and the dashboard shows from tick 12.
  Model m = sized(80, 24);
  m.splash.splashPhase = SplashPhase::Fade;
  for (int k = 1; k <= 12; ++k) {
    onSplashFadeTick(m);
    // What remains is (1 - p)² for progress p, so the scene ends once p reaches about 0.33 and the
    // dashboard appears from about 0.65. Changing the fade step or the curve shifts these ticks.
    const FadeBand band = splashFadeBand(1 - splashEaseOut(m.splash.splashFadeProg));
    const FadeBand want = k <= 5   ? FadeBand::Scene
                          : k < 12 ? FadeBand::FaintFog
                                   : FadeBand::Dashboard;
    EXPECT_EQ(band, want) << "tick " << k;
  }
}

TEST_F(DashboardTest, EnterEndsEveryPhaseAndLateTicksChangeNothing) {
  for (SplashPhase phase : {SplashPhase::Reveal, SplashPhase::Hold, SplashPhase::Fade}) {
    SCOPED_TRACE(static_cast<int>(phase));
    Model m = newModel();
    m.splash.splashPhase = phase;
    initSplashFog(m);
    m = press(m, "enter");
    EXPECT_TRUE(m.splashDone());
    EXPECT_TRUE(m.splash.splashFog.empty());
    for (const Msg& late : {Msg(splashRevealTickMsg{}), Msg(splashHoldDoneMsg{}),
                            Msg(splashFadeTickMsg{}), Msg(splashFogTickMsg{})}) {
      // A tick scheduled before Enter can still arrive afterwards. It must neither touch the
      // splash state nor return a command, or the finished animation would start ticking again.
      auto [after, cmd] = send(m, late);
      EXPECT_EQ(after.splash, m.splash);
      EXPECT_FALSE(cmd);
    }
  }
}

TEST_F(DashboardTest, FogTickBuildsAMissingFieldAndKeepsTicking) {
  Model m = newModel();
  m.splash.splashPhase = SplashPhase::Hold;
  auto [next, cmd] = send(m, splashFogTickMsg{});
  EXPECT_EQ(next.splash.splashFog.size(), 38u);
  // Exactly one follow-up: none would freeze the fog, and two would multiply the ticks with each
  // round.
  ASSERT_EQ(ticks(cmd).size(), 1u);
  EXPECT_EQ(ticks(cmd)[0].first, std::chrono::nanoseconds(33'333'333));
  // A new size rebuilds the field for it.
  next = send(next, term::WindowSizeMsg{200, 60}).first;
  EXPECT_EQ(next.splash.splashFog.size(), 80u);
}

TEST(SplashScreen, BlockSitsInTheMiddleOfTheFog) {
  for (model::Language lang : {model::Language::English, model::Language::Russian}) {
    Model m = sized(80, 24, lang);
    m.splash.splashPhase = SplashPhase::Hold;
    const int bw = splashBlockPlainWidth(m);
    EXPECT_EQ(bw, lang == model::Language::English ? 41 : 46);
    const std::vector<std::string> rows = splitLines(View(m));
    ASSERT_EQ(rows.size(), 24u);
    for (const std::string& row : rows) EXPECT_EQ(term::ansi::Width(row), 80);
    // The block is 6 rows high and centred both ways: its top row is (24 - 6) / 2 = 9, its left
    // edge (80 - 41) / 2 = 19 in English and (80 - 46) / 2 = 17 in Russian.
    const int x = (80 - bw) / 2;
    for (int i = 0; i < 6; ++i) {
      const std::string plain = term::ansi::Strip(rows[static_cast<std::size_t>(9 + i)]);
      std::string want = bannerLine(static_cast<std::size_t>(i));
      if (i == 3) want += "   " + splashSideText(m);
      // Short lines are padded to the block's width, so this also fails if fog shows through
      // beside the text.
      EXPECT_EQ(term::ansi::Cut(plain, x, x + bw),
                want + std::string(bw - term::ansi::Width(want), ' '));
    }
  }
}

TEST(SplashScreen, TooTallBlockIsLeftOutAndTooWideStartsAtTheLeft) {
  // The results fit a top row of (height - 6) / 2 in integer division: height 4 gives -1 and
  // nothing is drawn, height 5 truncates to 0 and the block starts on the first row.
  Model m = sized(30, 4);
  m.splash.splashPhase = SplashPhase::Hold;
  std::string screen = term::ansi::Strip(View(m));
  EXPECT_EQ(screen.find('|'), std::string::npos) << screen;  // two lines too tall: not drawn

  m.height = 5;  // one line too tall: drawn from the top, its last line lost
  std::vector<std::string> rows = splitLines(View(m));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(term::ansi::Strip(rows[0]), bannerLine(0) + std::string(10, ' '));
  for (const std::string& row : rows) EXPECT_EQ(term::ansi::Width(row), 30);  // cut at the edge
}

TEST(SplashScreen, RevealShowsTheBlockOnlyOnceItHasStrength) {
  Model m = sized(80, 24);
  m.splash.splashPhase = SplashPhase::Reveal;
  EXPECT_EQ(term::ansi::Strip(View(m)).find("Plant Status Board"), std::string::npos);
  // At progress 0 the text is absent, not merely dark; halfway the eased strength is 0.5.
  m.splash.splashRevealProg = 0.5;
  EXPECT_NE(term::ansi::Strip(View(m)).find("Plant Status Board"), std::string::npos);
}

}  // namespace
}  // namespace vesk::tui
