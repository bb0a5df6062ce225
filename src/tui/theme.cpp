/*
 * Holds the two process-wide display switches and lets them decide whether a style gets a
 * background at all. A style keeps the choice made when it was built, so changing a switch is
 * followed by rebuilding the named styles.
 */
#include "tui/theme.hpp"

#include "term/colorprofile.hpp"

namespace vesk::tui {

namespace {
// Written only from the event loop; the view runs on the same loop.
constinit bool transparent = false;
constinit bool trueColor = true;
}  // namespace

bool transparentMode() { return transparent; }
bool trueColorDisplay() { return trueColor; }

bool skipBackgrounds() { return transparent || !trueColor; }

term::Style styleBg(const term::Style& style, term::Color c) {
  return skipBackgrounds() ? style : style.Background(c);
}

term::Style styleBorderBg(const term::Style& style, term::Color c) {
  return skipBackgrounds() ? style : style.BorderBackground(c);
}

void InitTerminalDisplay(int fd) {
  const term::ColorProfile profile = term::DetectColorProfile(fd);
  term::SetActiveColorProfile(profile);
  // Must precede initStyles, which builds from the current switches.
  trueColor = profile == term::ColorProfile::TrueColor;
  initStyles();
}

void ApplyTransparentMode(bool on) {
  transparent = on;
  initStyles();
}

}  // namespace vesk::tui
