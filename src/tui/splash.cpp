// The start-up splash: drifting fog, the banner's reveal and fade.
#include "tui/model.hpp"

namespace vesk::tui {

bool splashAvailable() { return false; }

void Model::initSplashFog() {}

void Model::updateSplashFog() {}

void Model::dismissSplash() {
  splashPhase = SplashPhase::Done;
  splashFog.clear();
}

std::string Model::renderSplashScreen() const { return renderMainApp(); }

}  // namespace vesk::tui
