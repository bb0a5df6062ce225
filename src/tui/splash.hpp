#pragma once
// The start-up splash: drifting fog, the banner's reveal, hold and fade; and
// the colour blending and banner that the About screen shares.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "term/color.hpp"
#include "term/style.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

enum class SplashPhase : int { Reveal = 0, Hold = 1, Fade = 2, Done = 3 };

// One particle of the start-up fog.
struct splashParticle {
  double x = 0;
  double y = 0;
  double speed = 0;   // leftward, cells per second
  double driftY = 0;  // downward, as a share of the leftward movement
  char32_t ch = U' ';

  friend bool operator==(const splashParticle&, const splashParticle&) = default;
};

struct Splash {
  SplashPhase splashPhase = SplashPhase::Done;
  double splashRevealProg = 0;
  double splashFadeProg = 0;
  std::vector<splashParticle> splashFog;

  bool done() const { return splashPhase == SplashPhase::Done; }
  friend bool operator==(const Splash&, const Splash&) = default;
};

inline constexpr std::chrono::milliseconds kSplashStepPeriod{40};
inline constexpr std::chrono::seconds kSplashHold{1};
inline constexpr std::chrono::nanoseconds kFogPeriod{33'333'333};

// The program's name in six lines of 20 cells.
inline constexpr std::array<std::string_view, 6> kBanner{
    "                 _  ",    "__  __ ___  ___ | | ",    "\\ \\/ // _ \\/ __|| |/",
    " \\  / | __/\\__ \\|  (", "  \\/  \\___||___/|_|\\", "                    ",
};
// A banner line padded to 19 cells.
std::string bannerLine(std::size_t i);

// Colours. A colour that is not six hex digits (after one optional "#") is
// black; an unreadable pair is 0.
struct RGB {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const RGB&, const RGB&) = default;
};
// a x t + b x (1 - t) per channel, rounded half away from zero, "#rrggbb".
std::string blendHexColors(std::string_view a, std::string_view b, double t);
// The colour faded towards the surface: itself at s >= 1, the surface at s <= 0.
std::string splashColor(std::string_view colour, double s);

// Easing: cubic in-out for the reveal, quadratic out for the fade.
double splashRevealEase(double p);
double splashEaseOut(double p);

// The particle field: its size for the terminal, building it afresh and one
// step of its motion.
void initSplashFog(Model& m);
void updateSplashFog(Model& m);

// Phase changes made by the timers and by Enter.
void startSplashReveal(Model& m);
void dismissSplash(Model& m);

// Drawing.
std::string splashSideText(const Model& m);
int splashBlockPlainWidth(const Model& m);
// What the fade shows at remaining strength e: the whole scene, the faint fog
// with the block, or the dashboard alone.
enum class FadeBand { Scene, FaintFog, Dashboard };
FadeBand splashFadeBand(double e);
// The screen for the current phase (the dashboard once it is done).
std::string renderSplashScreen(const Model& m);

// The timers and their handlers; a tick in another phase ends its chain.
Cmd onSplashRevealTick(Model& m);
Cmd onSplashHoldDone(Model& m);
Cmd onSplashFadeTick(Model& m);
Cmd onSplashFogTick(Model& m);

Cmd splashRevealTick();
Cmd splashFogTick();

// Escape sequences for the screens painted cell by cell (splash and About):
// the SGR opening foreground fg, and background bg when set, for the active
// colour profile; "" when nothing would show.
std::string sgrSequence(const term::Color& fg, const term::Color& bg = {}, bool bold = false);

// Screen lines with a block laid over them: block line i replaces the cells
// [x, x + width) of row y + i; rows outside the screen and cells past its
// right edge are left out. row(out, r, from, to) writes the background's
// cells [from, to) of row r, leaving no style open.
struct BlockPlacement {
  std::vector<std::string_view> lines;
  int x = 0;
  int y = 0;
  int width = 0;
};
using RowWriter = std::function<void(std::string& out, int row, int from, int to)>;
std::string composeScreen(int w, int h, const BlockPlacement& block, const RowWriter& row);

}  // namespace vesk::tui
