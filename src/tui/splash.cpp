// The start-up splash: drifting fog, the banner's reveal, hold and fade.
#include "tui/splash.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "term/ansi.hpp"
#include "term/width.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/random.hpp"
#include "tui/styles.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// Plays the start-up animation and draws each of its frames. The phase in the model goes from
// Reveal through Hold and Fade to Done; each phase's handler ignores ticks that belong to another
// phase, advances the progress and returns the command for the next tick. A separate tick moves
// the fog particles until the splash is done. Drawing turns phase and progress into two strengths,
// for fog and banner, blends their colours towards the surface colour and joins both row by row in
// composeScreen. Late in the fade, and after it, the main view is drawn instead.
term::Style styleFogLayer(double s);
std::string renderSplashBlock(const Model& m, double s);
Cmd splashHoldTick();
Cmd splashFadeTick();

// Progress added per tick. The reveal passes 1 on its 38th tick (37 steps give about 0.987), the
// fade on its 18th (17 steps give about 0.971).
constexpr double kRevealStep = 0.02666666666666667;
constexpr double kFadeStep = 0.05714285714285714;
// A fixed step and not measured time, so late ticks slow the fog down instead of making it jump.
constexpr double kFogStepSeconds = 0.033333333;
constexpr double kFarShare = 0.65;
constexpr double kFaintFog = 0.35;
constexpr double kSceneBand = 0.45;
constexpr double kDashboardBand = 0.12;
constexpr std::string_view kSideGap = "   ";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Needs two characters, which parseHexColor ensures by checking the length first. A bad digit
// zeroes this channel only; "2e" gives 2 * 16 + 14 = 46.
std::uint8_t hexByte(std::string_view pair) {
  const int hi = hexDigit(pair[0]);
  const int lo = hexDigit(pair[1]);
  if (hi < 0 || lo < 0) return 0;
  return static_cast<std::uint8_t>(hi * 16 + lo);
}

std::uint8_t blendChannel(std::uint8_t a, std::uint8_t b, double t) {
  // t is the weight of a: with a = 200, b = 100 and t = 0.25 the result is 50 + 75 = 125.
  const double v = std::round(a * t + b * (1 - t));  // halves away from zero
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}

// The fog canvas: h rows of w cells, each particle's character in its cell.
std::vector<std::string> fogCanvas(const Model& m, int w, int h) {
  // Negative sizes are raised to 0 first, since as unsigned numbers they would ask for enormous
  // strings.
  std::vector<std::string> rows(static_cast<std::size_t>(std::max(h, 0)),
                                std::string(static_cast<std::size_t>(std::max(w, 0)), ' '));
  for (const splashParticle& p : m.splash.splashFog) {
    const double col = std::trunc(p.x);
    const double row = std::trunc(p.y);
    // Compared as doubles before any cast, because converting an out-of-range double to an integer
    // is undefined. Particles left outside after the terminal shrinks are skipped.
    if (col < 0 || col >= w || row < 0 || row >= h) continue;
    // Particles are drawn from ASCII only, so one byte is one cell.
    rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = static_cast<char>(p.ch);
  }
  return rows;
}

// The fog at strength fogStrength with the block at blockStrength centred
// over it (no block when blockStrength <= 0).
std::string renderFogWithBlock(const Model& m, double fogStrength, double blockStrength) {
  const int w = termWidth(m);
  const int h = termHeight(m);
  const std::vector<std::string> canvas = fogCanvas(m, w, h);
  const term::Style fog = styleFogLayer(fogStrength);
  const std::string sgr = sgrSequence(fog.GetForeground(), fog.GetBackground());

  const std::string block = renderSplashBlock(m, blockStrength);
  BlockPlacement place;
  if (!block.empty()) {
    // The placed lines are views into block, which has to live until composeScreen returns.
    std::string_view rest = block;
    while (true) {
      const std::size_t nl = rest.find('\n');
      place.lines.push_back(rest.substr(0, nl));
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
    place.width = splashBlockPlainWidth(m);
    // A block wider than the screen starts at column 0 and is cut on the right. y is not clamped:
    // five lines on 24 rows start at row 9, on 4 rows at 0 with the end cut off, and on 3 rows at
    // -1, which composeScreen does not draw.
    place.x = std::max(0, (w - place.width) / 2);
    place.y = (h - static_cast<int>(place.lines.size())) / 2;  // truncates toward zero
  }
  return composeScreen(w, h, place, [&](std::string& out, int row, int from, int to) {
    // The stretch beside the block is empty when the block touches an edge; returning here avoids
    // colour codes around nothing.
    if (from >= to) return;
    out += sgr;
    out.append(canvas[static_cast<std::size_t>(row)], static_cast<std::size_t>(from),
               static_cast<std::size_t>(to - from));
    if (!sgr.empty()) out += term::ansi::kReset;
  });
}

}  // namespace

std::string bannerLine(std::size_t i) {
  std::string line(kBanner.at(i));
  if (line.size() < 19) line.resize(19, ' ');
  return line;
}

namespace {

RGB parseHexColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Text of any other length gives a default RGB instead of an error.
  if (text.size() != 6) return {};
  return {hexByte(text.substr(0, 2)), hexByte(text.substr(2, 2)), hexByte(text.substr(4, 2))};
}

}  // namespace

std::string blendHexColors(std::string_view a, std::string_view b, double t) {
  const RGB ca = parseHexColor(a);
  const RGB cb = parseHexColor(b);
  return fmt::format("#{:02x}{:02x}{:02x}", blendChannel(ca.r, cb.r, t),
                     blendChannel(ca.g, cb.g, t), blendChannel(ca.b, cb.b, t));
}

std::string splashColor(std::string_view colour, double s) {
  // s is how visible the colour is. Both ends return a palette string as it stands, without a
  // round trip through parsing.
  if (s >= 1) return std::string(colour);
  if (s <= 0) return std::string(palette::surface);
  return blendHexColors(colour, palette::surface, s);
}

double splashRevealEase(double p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  // Slow at both ends, fast in the middle: 0.25 gives 0.0625 and 0.75 gives 0.9375. The two halves
  // meet at 0.5.
  if (p < 0.5) return 4 * p * p * p;
  const double q = 2 - 2 * p;
  return 1 - q * q * q / 2;
}

double splashEaseOut(double p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  // Fast at first, then slowing: half the progress already gives 0.75.
  return 1 - (1 - p) * (1 - p);
}

namespace {

// One particle per 50 cells within limits: 80 by 24 gives 1920 / 50 = 38, while 100 by 50 would
// give 100 and is held at 80.
int splashFogCount(const Model& m) { return std::clamp(termWidth(m) * termHeight(m) / 50, 30, 80); }

}  // namespace

void initSplashFog(Model& m) {
  const int count = splashFogCount(m);
  const int far = static_cast<int>(std::trunc(kFarShare * count));
  const double w = termWidth(m);
  const double h = termHeight(m);
  std::vector<splashParticle>& fog = m.splash.splashFog;
  fog.clear();
  fog.reserve(static_cast<std::size_t>(count));
  // The slower particles come first; fogCanvas draws in this order, so a faster one wins a shared
  // cell. Of 38 particles, 24 are slow.
  for (int i = 0; i < count; ++i) {
    splashParticle p;
    p.x = randomUnit() * w;
    p.y = randomUnit() * h;
    // Drawn into named values in a fixed order, so that a seeded random source gives the same
    // field each time.
    const double u3 = randomUnit();
    const double u4 = randomUnit();
    if (i < far) {
      p.speed = 0.45 * (9 * u3 + 3);
      p.driftY = 0.05 + 0.05 * u4;
      p.ch = randomInt(2) == 0 ? U'.' : U',';
    } else {
      p.speed = 1.05 * (9 * u3 + 3);
      p.driftY = 0.1 + 0.08 * u4;
      p.ch = randomInt(2) == 0 ? U'~' : U'*';
    }
    fog.push_back(p);
  }
}

void updateSplashFog(Model& m) {
  const double w = termWidth(m);
  const double h = termHeight(m);
  for (splashParticle& p : m.splash.splashFog) {
    const double d = p.speed * kFogStepSeconds;
    p.x -= d;
    // driftY is rows fallen per column travelled, so faster particles also sink faster.
    p.y += p.driftY * d;
    // A particle leaving on the left returns from the right on a new random row, so the pattern
    // does not simply repeat. One falling off the bottom likewise gets a new column.
    if (p.x < 0) {
      p.x += w;
      p.y = randomUnit() * h;
    }
    if (p.y >= h) {
      p.y -= h;
      p.x = randomUnit() * w;
    }
  }
}

// Sets only the phase; the first reveal tick has to be scheduled by the caller.
void startSplashReveal(Model& m) { m.splash.splashPhase = SplashPhase::Reveal; }

namespace {

void startSplashShow(Model& m) {
  // The last step overshoots 1, so the progress is set to exactly 1.
  m.splash.splashRevealProg = 1;
  m.splash.splashPhase = SplashPhase::Hold;
}

void startSplashFade(Model& m) {
  m.splash.splashPhase = SplashPhase::Fade;
  m.splash.splashFadeProg = 0;
}

}  // namespace

void dismissSplash(Model& m) {
  // Ticks still pending find a phase that is not theirs and schedule nothing more.
  m.splash.splashPhase = SplashPhase::Done;
  m.splash.splashFog.clear();
}

namespace {

term::Style splashTextStyle(std::string_view colour, bool bold, double s) {
  return styleBg(term::Style().Foreground(splashColor(colour, s)).Bold(bold), palette::surface);
}

term::Style splashSpaceStyle() { return styleBg(term::Style(), palette::surface); }

term::Style styleFogLayer(double s) {
  return styleBg(term::Style().Foreground(splashColor(palette::border, s)), palette::surface);
}

}  // namespace

std::string splashSideText(const Model& m) { return m.catalog().SplashPlantStatusBoard(); }

int splashBlockPlainWidth(const Model& m) {
  int widest = 0;
  for (std::size_t i = 0; i < kBanner.size(); ++i) {
    int w = term::Width(bannerLine(i));
    // The side text stands to the right of the fourth banner line, so that line may be the widest.
    // renderSplashBlock uses the same index, and the two must agree.
    if (i == 3) w += static_cast<int>(kSideGap.size()) + term::Width(splashSideText(m));
    widest = std::max(widest, w);
  }
  return widest;
}

namespace {

std::string renderSplashBlock(const Model& m, double s) {
  if (s <= 0) return {};
  const term::Style banner = splashTextStyle(palette::green, true, s);
  std::string text;
  for (std::size_t i = 0; i < kBanner.size(); ++i) {
    if (i > 0) text += '\n';
    text += banner.Render(bannerLine(i));
    if (i == 3) {
      text += splashSpaceStyle().Render(kSideGap);
      text += splashTextStyle(palette::muted, true, s).Render(splashSideText(m));
    }
  }
  // Pads every line to the common width. composeScreen resumes the fog at x + width and would
  // leave the rows ragged if a line were shorter.
  return styleBg(term::Style().Width(splashBlockPlainWidth(m)), palette::surface).Render(text);
}

std::string renderSplashScene(const Model& m, double s) { return renderFogWithBlock(m, s, s); }

std::string renderSplashReveal(const Model& m) {
  // The fog is at full strength from the first frame; only the banner is eased in.
  return renderFogWithBlock(m, 1, splashRevealEase(m.splash.splashRevealProg));
}

}  // namespace

FadeBand splashFadeBand(double e) {
  // Both limits belong to the lower band: 0.12 is already Dashboard and 0.45 is FaintFog.
  if (e <= kDashboardBand) return FadeBand::Dashboard;
  if (e > kSceneBand) return FadeBand::Scene;
  return FadeBand::FaintFog;
}

namespace {

std::string renderSplashFade(const Model& m) {
  // Falls from 1 to 0 as the fade proceeds. Up to the 5th tick it stays above 0.45 and the whole
  // scene dims; from the 6th the fog is fainter than the banner; from the 12th the dashboard
  // shows, though the phase is still Fade.
  const double e = 1 - splashEaseOut(m.splash.splashFadeProg);
  switch (splashFadeBand(e)) {
    case FadeBand::Dashboard: return renderMainApp(m);
    case FadeBand::Scene: return renderSplashScene(m, e);
    case FadeBand::FaintFog: break;
  }
  return renderFogWithBlock(m, kFaintFog * e, e);
}

}  // namespace

std::string renderSplashScreen(const Model& m) {
  switch (m.splash.splashPhase) {
    case SplashPhase::Reveal: return renderSplashReveal(m);
    case SplashPhase::Hold: return renderSplashScene(m, 1);
    case SplashPhase::Fade: return renderSplashFade(m);
    case SplashPhase::Done: break;
  }
  return renderMainApp(m);
}

Cmd onSplashRevealTick(Model& m) {
  Splash& s = m.splash;
  if (s.splashPhase != SplashPhase::Reveal) return {};
  s.splashRevealProg += kRevealStep;
  // One tick is scheduled per tick handled, so a single chain of timers runs; at 1 it passes to
  // the hold timer.
  if (s.splashRevealProg < 1) return splashRevealTick();
  startSplashShow(m);
  return splashHoldTick();
}

Cmd onSplashHoldDone(Model& m) {
  if (m.splash.splashPhase != SplashPhase::Hold) return {};
  startSplashFade(m);
  return splashFadeTick();
}

Cmd onSplashFadeTick(Model& m) {
  Splash& s = m.splash;
  if (s.splashPhase != SplashPhase::Fade) return {};
  s.splashFadeProg += kFadeStep;
  if (s.splashFadeProg < 1) return splashFadeTick();
  dismissSplash(m);
  return {};
}

Cmd onSplashFogTick(Model& m) {
  if (m.splashDone()) return {};
  // The field is created on the first tick. At least 30 particles are made, so this does not
  // repeat on later ticks.
  if (m.splash.splashFog.empty()) initSplashFog(m);
  updateSplashFog(m);
  return splashFogTick();
}

Cmd splashRevealTick() {
  return Cmd::Tick(kSplashStepPeriod, [] { return Msg(splashRevealTickMsg{}); });
}

namespace {

Cmd splashHoldTick() {
  return Cmd::Tick(kSplashHold, [] { return Msg(splashHoldDoneMsg{}); });
}

Cmd splashFadeTick() {
  return Cmd::Tick(kSplashStepPeriod, [] { return Msg(splashFadeTickMsg{}); });
}

}  // namespace

Cmd splashFogTick() {
  return Cmd::Tick(kFogPeriod, [] { return Msg(splashFogTickMsg{}); });
}

std::string sgrSequence(const term::Color& fg, const term::Color& bg, bool bold) {
  const term::ColorProfile profile = term::ActiveColorProfile();
  std::string params;
  if (bold) params += '1';
  if (term::ColorShows(fg, profile)) {
    if (!params.empty()) params += ';';
    term::AppendColorParams(params, fg, profile, false);
  }
  if (term::ColorShows(bg, profile)) {
    if (!params.empty()) params += ';';
    term::AppendColorParams(params, bg, profile, true);
  }
  // With no visible colour and no bold the result is empty, and the fog writer then leaves out the
  // reset as well.
  if (params.empty()) return {};
  return "\x1b[" + params + "m";
}

std::string composeScreen(int w, int h, const BlockPlacement& block, const RowWriter& row) {
  std::string out;
  // Four bytes per cell is a starting estimate that leaves room for colour codes; the string grows
  // if it needs more.
  out.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  const int lines = static_cast<int>(block.lines.size());
  // Like any overlay, the block stops at the first row off the screen: one
  // that starts above the top is not drawn at all.
  const bool drawn = lines > 0 && block.y >= 0 && block.x < w;
  for (int r = 0; r < h; ++r) {
    if (r > 0) out += '\n';
    const int i = r - block.y;
    if (!drawn || i < 0 || i >= lines) {
      row(out, r, 0, w);
      continue;
    }
    // The range is empty when the block starts at column 0, so a row writer has to accept from
    // equal to to.
    row(out, r, 0, block.x);
    std::string_view line = block.lines[static_cast<std::size_t>(i)];
    // The terminal does not wrap, so cells past the edge would overwrite the
    // last column: cut them here.
    if (block.x + block.width > w) {
      // A block 50 cells wide at column 0 of a 40-cell screen is cut to 40. No fog follows, as the
      // row is already full.
      out += term::ansi::Cut(line, 0, w - block.x);
    } else {
      out += line;
      row(out, r, block.x + block.width, w);
    }
  }
  return out;
}

}  // namespace vesk::tui
