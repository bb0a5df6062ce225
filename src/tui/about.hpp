#pragma once
// The About tab: the animated fog and the program's description.

#include <string>

#include "term/style.hpp"
#include "tui/keytable.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

struct AboutView {
  double aboutFogTime = 0;  // never reset: the pattern resumes where it stopped

  friend bool operator==(const AboutView&, const AboutView&) = default;
};

// The fog's tick when the About tab is shown; none otherwise. Every call on
// the tab starts a chain of its own.
Cmd aboutTabCmd(const Model& m);
// The tab takes no keys of its own; the footer names the global ones.
KeyTable aboutKeys();
Cmd onAboutFogTick(Model& m);

// The fog pattern at time t, w x h cells (80 x 24 when not positive).
std::string renderProceduralFog(int w, int h, double t);
// Its level (0..7) at column c, row r.
int proceduralFogLevel(int c, int r, double t);

std::string renderAboutSplashBlock(const Model& m);
// The whole screen: fog, the block in its centre, the footer on the last row.
std::string renderAboutScreen(const Model& m);

}  // namespace vesk::tui
