// The start-up splash: drifting fog, the banner's reveal, hold and fade.
#include "tui/splash.hpp"

#include "tui/model.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

constexpr double kRevealStep = 0.02666666666666667;
constexpr double kFadeStep = 0.05714285714285714;

}  // namespace

bool splashAvailable() { return false; }

void initSplashFog(Model& m) {}

void updateSplashFog(Model& m) {}

void dismissSplash(Model& m) {
  m.splash.splashPhase = SplashPhase::Done;
  m.splash.splashFog.clear();
}

std::string renderSplashScreen(const Model& m) { return renderMainApp(m); }

Cmd onSplashRevealTick(Model& m) {
  Splash& s = m.splash;
  if (s.splashPhase != SplashPhase::Reveal) return {};
  s.splashRevealProg += kRevealStep;
  if (s.splashRevealProg < 1) return splashRevealTick();
  s.splashRevealProg = 1;
  s.splashPhase = SplashPhase::Hold;
  return splashHoldTick();
}

Cmd onSplashHoldDone(Model& m) {
  Splash& s = m.splash;
  if (s.splashPhase != SplashPhase::Hold) return {};
  s.splashPhase = SplashPhase::Fade;
  s.splashFadeProg = 0;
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
  if (m.splash.splashFog.empty()) initSplashFog(m);
  updateSplashFog(m);
  return splashFogTick();
}

Cmd splashRevealTick() {
  return Cmd::Tick(kSplashStepPeriod, [] { return Msg(splashRevealTickMsg{}); });
}

Cmd splashHoldTick() {
  return Cmd::Tick(kSplashHold, [] { return Msg(splashHoldDoneMsg{}); });
}

Cmd splashFadeTick() {
  return Cmd::Tick(kSplashStepPeriod, [] { return Msg(splashFadeTickMsg{}); });
}

Cmd splashFogTick() {
  return Cmd::Tick(kFogPeriod, [] { return Msg(splashFogTickMsg{}); });
}

}  // namespace vesk::tui
