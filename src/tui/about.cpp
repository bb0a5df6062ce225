// The About tab: the animated fog and the program's description.
#include "tui/about.hpp"

#include "tui/model.hpp"
#include "tui/splash.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

constexpr double kAboutFogStep = 0.03;

}  // namespace

Cmd aboutTabCmd(const Model& m) {
  if (m.tab != Tab::About) return {};
  return aboutFogTick();
}

Cmd onAboutFogTick(Model& m) {
  // A tick after leaving the tab ends its chain.
  if (m.tab != Tab::About || !m.splashDone()) return {};
  m.about.aboutFogTime += kAboutFogStep;
  return aboutFogTick();
}

Cmd aboutFogTick() {
  return Cmd::Tick(kFogPeriod, [] { return Msg(aboutFogTickMsg{}); });
}

std::string renderAboutScreen(const Model& m) {
  // Until the About screen is drawn, the tab shows the plain frame.
  return renderBaseApp(m);
}

}  // namespace vesk::tui
