// Mouse input: clicks on tabs, footer hints and plant cards; the wheel.
#include "tui/mouse.hpp"

#include "tui/model.hpp"

namespace vesk::tui {

Cmd handleMouse(Model& m, const term::MouseMsg& mouse) {
  // Mouse actions arrive with their own change; until then the mouse is
  // reported but does nothing.
  return {};
}

}  // namespace vesk::tui
