// The About tab: the animated fog and the program's description.
#include "tui/about.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "term/ansi.hpp"
#include "term/layout.hpp"
#include "term/width.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/splash.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"

namespace vesk::tui {

namespace {

// Draws a drifting fog behind a centred card and keeps it moving with a chain of ticks.
// aboutTabCmd starts a chain; onAboutFogTick advances the time kept in the model and asks for the
// next tick, so the picture moves through that one number. A FogFrame turns the time into a grid
// of levels and writes spans of cells when composeScreen calls back for them. renderAboutScreen
// builds the card before the screen, since its size decides where it is placed, and puts the
// footer over the last row at the end.
const std::array kAboutKeys = {
    KeyRow{.footer = {"Tab", "switch tabs", "переключить вкладку", "", 0, "  ⌨ Tab"}},
    KeyRow{.footer = {"1–5", "jump to tab", "перейти к вкладке", "", 1}},
    KeyRow{.footer = {"q", "quit", "выход", "q", 2}},
};

}  // namespace

KeyTable aboutKeys() { return kAboutKeys; }

namespace {

Cmd aboutFogTick();

// Added to the fog's time at each tick. The fastest terms of the pattern turn with t itself, so
// one full turn of them takes about 209 ticks (2π / 0.03).
constexpr double kAboutFogStep = 0.03;
constexpr int kFogLevels = 8;
// Indexed by level. Level 0 must stay a space: writeCells leaves the foreground alone for it,
// which holds only while the glyph shows none.
constexpr std::array<std::string_view, kFogLevels> kFogGlyphs{" ", ".", "~", "*",
                                                              "░", "▒", "▓", "█"};
constexpr std::array<std::string_view, kFogLevels> kFogColours{
    "#2d353b", "#343f44", "#3d484d", "#475258", "#4f5b58", "#56635f", "#6c7a72", "#7fbbb3"};
constexpr std::string_view kBlockGap = "   ";

// One frame of the pattern: every cell's level, and the escape sequences to
// draw them. The column and row terms are shared by whole columns and rows,
// so a cell costs one sine.
class FogFrame {
 public:
  // All levels are computed here, so later reads are plain lookups. Neither size may be negative,
  // because they become unsigned vector sizes. An 80 x 24 frame costs 160 sines for the columns,
  // 48 cosines for the rows and 1,920 sines for the cells.
  FogFrame(int w, int h, double t) : w_(w), h_(h), levels_(static_cast<std::size_t>(w) * h) {
    std::vector<double> colA(static_cast<std::size_t>(w)), colB(static_cast<std::size_t>(w));
    for (int c = 0; c < w; ++c) {
      const double x = 0.05 * c;
      colA[static_cast<std::size_t>(c)] = std::sin(x + t);
      colB[static_cast<std::size_t>(c)] = std::sin(0.5 * x - 0.7 * t);
    }
    for (int r = 0; r < h; ++r) {
      const double y = 0.1 * r;
      const double rowA = std::cos(0.5 * t + y);
      const double rowB = std::cos(0.8 * y + t);
      for (int c = 0; c < w; ++c) {
        const double x = 0.05 * c;
        // The first two products lie within -1…1 and the third term within -0.2…0.2, so the sum
        // lies within -2.2…2.2; adding 2.2 and dividing by 4.4 brings it to 0…1. At column 0, row
        // 0 and time 0 the sines are 0, v is 0.5 and the level is 4.
        const double v =
            (colA[static_cast<std::size_t>(c)] * rowA + colB[static_cast<std::size_t>(c)] * rowB +
             0.2 * std::sin(2 * x + y) + 2.2) /
            4.4;
        levels_[static_cast<std::size_t>(r) * w + c] = levelOf(v);
      }
    }
    // The sequences are built once per level, with and without the background, so writeCells only
    // appends strings.
    const term::Color bg = skipBackgrounds() ? term::Color() : term::Color(palette::surface);
    for (int l = 0; l < kFogLevels; ++l) {
      const term::Color fg(kFogColours[static_cast<std::size_t>(l)]);
      open_[static_cast<std::size_t>(l)] = sgrSequence(fg, bg);
      change_[static_cast<std::size_t>(l)] = sgrSequence(fg);
    }
  }

  // Rounds to the nearest of eight levels, after clamping away what rounding errors push outside
  // 0…1. The two end levels cover half the span of the others: v below 1/14 gives 0, v from about
  // 13/14 gives 7.
  static std::uint8_t levelOf(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::min<long>(std::lround(v * 7), 7));
  }

  int level(int c, int r) const { return levels_[static_cast<std::size_t>(r) * w_ + c]; }

  // Cells [from, to) of row r. Neighbours of one level share one sequence;
  // the background is set once, later changes touch only the foreground, and
  // a blank cell keeps whatever foreground is in force, since it shows none.
  void writeCells(std::string& out, int r, int from, int to) const {
    bool opened = false;
    int current = -1;
    for (int c = from; c < to; ++c) {
      const int l = level(c, r);
      // The first cell writes its sequence even when it is blank, since that sequence carries the
      // background for the whole span.
      if (current < 0) {
        out += open_[static_cast<std::size_t>(l)];
        opened = !open_[static_cast<std::size_t>(l)].empty();
        current = l;
      } else if (l != current && l != 0) {
        // Levels 3, 0, 3 need one sequence: the blank leaves current at 3, so the third cell finds
        // its colour still in force.
        out += change_[static_cast<std::size_t>(l)];
        opened = opened || !change_[static_cast<std::size_t>(l)].empty();
        current = l;
      }
      out += kFogGlyphs[static_cast<std::size_t>(l)];
    }
    // Without a sequence written there is nothing to reset, and the span stays plain text.
    if (opened) out += term::ansi::kReset;
  }

  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  std::vector<std::uint8_t> levels_;
  std::array<std::string, kFogLevels> open_, change_;
};

}  // namespace

Cmd aboutTabCmd(const Model& m) {
  if (m.tab != Tab::About) return {};
  return aboutFogTick();
}

// The chain also ends while the splash is up, with the time left as it was. Two chains alive at
// once would advance the time by two steps per period.
Cmd onAboutFogTick(Model& m) {
  // A tick after leaving the tab ends its chain.
  if (m.tab != Tab::About || !m.splashDone()) return {};
  m.about.aboutFogTime += kAboutFogStep;
  return aboutFogTick();
}

namespace {

Cmd aboutFogTick() {
  return Cmd::Tick(kFogPeriod, [] { return Msg(aboutFogTickMsg{}); });
}

}  // namespace

// Repeats the frame's formula for a single cell without building a grid. Both must change
// together, or this would report another level than the one drawn.
int proceduralFogLevel(int c, int r, double t) {
  const double x = 0.05 * c;
  const double y = 0.1 * r;
  const double v =
      (std::sin(x + t) * std::cos(0.5 * t + y) +
       std::sin(0.5 * x - 0.7 * t) * std::cos(0.8 * y + t) + 0.2 * std::sin(2 * x + y) + 2.2) /
      4.4;
  return FogFrame::levelOf(v);
}

std::string renderProceduralFog(int w, int h, double t) {
  if (w <= 0) w = 80;
  if (h <= 0) h = 24;
  const FogFrame fog(w, h, t);
  return composeScreen(w, h, {}, [&](std::string& out, int r, int from, int to) {
    fog.writeCells(out, r, from, to);
  });
}

namespace {

term::Style aboutTextStyle(std::string_view colour, bool bold) {
  return styleBg(term::Style().Foreground(colour).Bold(bold), palette::raised);
}

term::Style aboutBlockContainerStyle() {
  term::Style s = term::Style()
                      .Border(term::RoundedBorder())
                      .BorderForeground(palette::border)
                      .Padding(1, 2)
                      .Align(term::Left);
  return styleBorderBg(styleBg(s, palette::raised), palette::raised);
}

// An empty line becomes one space, so it still has a cell of its own. There is no trailing
// newline, which would count as one more line in the card's height.
std::string renderAboutInfoBlock(const Model& m) {
  const std::vector<std::string> lines = m.catalog().AboutInfoLines();
  const term::Style first = aboutTextStyle(palette::green, true);
  const term::Style rest = aboutTextStyle(palette::text, false);
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    if (lines[i].empty()) {
      out += ' ';
    } else {
      out += (i == 0 ? first : rest).Render(lines[i]);
    }
  }
  return out;
}

}  // namespace

std::string renderAboutSplashBlock(const Model& m) {
  const term::Style banner = aboutTextStyle(palette::green, true);
  std::string left;
  for (std::size_t i = 0; i < kBanner.size(); ++i) {
    if (i > 0) left += '\n';
    left += banner.Render(bannerLine(i));
  }
  const std::string right = renderAboutInfoBlock(m);
  const int height = std::max(term::BlockHeight(left), term::BlockHeight(right));
  // Both columns and the one-line gap are stretched to the taller column's height, so the joined
  // parts end on the same row and the card's background has no holes.
  const term::Style part = styleBg(term::Style().Height(height), palette::raised);
  const std::string leftPart = part.Render(left);
  const std::string gap = part.Render(kBlockGap);
  const std::string rightPart = part.Render(right);
  std::string card =
      aboutBlockContainerStyle().Render(term::JoinHorizontal({leftPart, gap, rightPart}));
  if (term::BlockWidth(card) <= termWidth(m)) return card;
  // A narrow screen keeps the whole card, border and all: the banner gives
  // way first, then the text is cut to what is left inside the border.
  const term::Style container = aboutBlockContainerStyle();
  // Two columns go to the border, the rest to the container's own padding of two per side: a
  // terminal 60 wide leaves 54 for the text.
  const int inside = termWidth(m) - 2 - container.GetHorizontalPadding();
  return container.Render(clampBlock(right, std::max(inside, 1)));
}

namespace {

std::string renderAboutFooterHint(const Model& m) {
  return footerHintLayout(currentFooterHints(m), termWidth(m)).line;
}

}  // namespace

std::string renderAboutScreen(const Model& m) {
  const int w = termWidth(m);
  const int h = termHeight(m);
  const FogFrame fog(w, h, m.about.aboutFogTime);
  const std::string block = renderAboutSplashBlock(m);
  const std::string footer = renderAboutFooterHint(m);

  BlockPlacement place;
  place.lines = splitLines(block);
  place.width = term::BlockWidth(block);
  // A card 61 wide on a screen 100 wide starts at column 19. A card larger than the screen starts
  // at 0 instead of at a negative place.
  place.x = std::max(0, (w - place.width) / 2);
  place.y = std::max(0, (h - static_cast<int>(place.lines.size())) / 2);
  std::string screen = composeScreen(w, h, place, [&](std::string& out, int r, int from, int to) {
    fog.writeCells(out, r, from, to);
  });

  // The footer takes the whole last row.
  const std::size_t lastRow = screen.rfind('\n');
  // Keeps the last newline and drops the row after it; a screen of one row has no newline and is
  // dropped whole, leaving just the footer.
  screen.resize(lastRow == std::string::npos ? 0 : lastRow + 1);
  screen += footer;
  return screen;
}

}  // namespace vesk::tui
