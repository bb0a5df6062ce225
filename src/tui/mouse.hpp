#pragma once
// Mouse input: clicks on tabs, footer hints and plant cards; the wheel.

#include "term/input.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

Cmd handleMouse(Model& m, const term::MouseMsg& mouse);

}  // namespace vesk::tui
