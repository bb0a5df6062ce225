#pragma once
// The About tab: the animated fog and the program's description.

#include <string>

#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

struct AboutView {
  double aboutFogTime = 0;

  friend bool operator==(const AboutView&, const AboutView&) = default;
};

// The fog's tick when the About tab is shown; none otherwise.
Cmd aboutTabCmd(const Model& m);
Cmd onAboutFogTick(Model& m);
Cmd aboutFogTick();
std::string renderAboutScreen(const Model& m);

}  // namespace vesk::tui
