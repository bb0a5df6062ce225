#pragma once
// The start-up splash: drifting fog, the banner's reveal, hold and fade.

#include <chrono>
#include <string>
#include <vector>

#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

enum class SplashPhase : int { Reveal = 0, Hold = 1, Fade = 2, Done = 3 };

// One particle of the start-up fog.
struct splashParticle {
  double x = 0;
  double y = 0;
  double speed = 0;
  double driftY = 0;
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

// Whether the splash animation exists in this build; without it the
// dashboard starts as if fast boot were on.
bool splashAvailable();

void initSplashFog(Model& m);
void updateSplashFog(Model& m);
void dismissSplash(Model& m);
std::string renderSplashScreen(const Model& m);

Cmd onSplashRevealTick(Model& m);
Cmd onSplashHoldDone(Model& m);
Cmd onSplashFadeTick(Model& m);
Cmd onSplashFogTick(Model& m);

Cmd splashRevealTick();
Cmd splashHoldTick();
Cmd splashFadeTick();
Cmd splashFogTick();

}  // namespace vesk::tui
