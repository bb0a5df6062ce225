// The About tab: the animated fog and the program's description.
#include "tui/model.hpp"

namespace vesk::tui {

Cmd Model::aboutTabCmd() const {
  if (tab != Tab::About) return {};
  return aboutFogTick();
}

std::string Model::renderAboutScreen() const {
  // Until the About screen is drawn, the tab shows the plain frame.
  return renderBaseApp();
}

}  // namespace vesk::tui
