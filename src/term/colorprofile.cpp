/*
 * Decides how many colours the terminal gets and holds the choice for the whole process. Detection
 * runs the installed detector or, without one, tests the descriptor and reads the environment,
 * then maps the findings to a profile by fixed rules. Detecting only returns an answer; the active
 * profile changes through SetActiveColorProfile.
 */
#include "term/colorprofile.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace vesk::term {

namespace {

std::atomic<ColorProfile> activeProfile{ColorProfile::TrueColor};

// Guards the detector behind detectorSlot; hold it whenever the slot is read or replaced.
std::mutex detectorMutex;
ColorProfileDetector& detectorSlot() {
  static ColorProfileDetector detector;
  return detector;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string_view ColorProfileName(ColorProfile profile) {
  switch (profile) {
    case ColorProfile::NoColor: return "no colour";
    case ColorProfile::ANSI: return "16 colours";
    case ColorProfile::ANSI256: return "256 colours";
    case ColorProfile::TrueColor: return "true colour";
  }
  return "unknown";
}

// The order of the tests matters: NO_COLOR beats COLORTERM, and COLORTERM beats TERM, so
// "truecolor" with "xterm-256color" gives TrueColor.
ColorProfile ProfileFromEnvironment(const ProfileEnvironment& e) {
  if (!e.isTerminal || e.term == "dumb") return ColorProfile::NoColor;
  if (e.noColor) return ColorProfile::NoColor;
  if (equalsIgnoreCase(e.colorTerm, "truecolor") || equalsIgnoreCase(e.colorTerm, "24bit")) {
    return ColorProfile::TrueColor;
  }
  if (e.term.find("256color") != std::string_view::npos) return ColorProfile::ANSI256;
  return ColorProfile::ANSI;
}

ColorProfile PlatformColorProfile(int fd) {
  ProfileEnvironment e;
  e.isTerminal = fd >= 0 && ::isatty(fd) == 1;
  e.term = env("TERM");
  e.colorTerm = env("COLORTERM");
  e.noColor = !env("NO_COLOR").empty();
  return ProfileFromEnvironment(e);
}

void SetColorProfileDetector(ColorProfileDetector detector) {
  std::lock_guard lock(detectorMutex);
  detectorSlot() = std::move(detector);
}

ColorProfile DetectColorProfile(int fd) {
  // Copied under the lock but called outside it, so a detector may itself call
  // SetColorProfileDetector without a deadlock.
  ColorProfileDetector detector;
  {
    std::lock_guard lock(detectorMutex);
    detector = detectorSlot();
  }
  return detector ? detector(fd) : PlatformColorProfile(fd);
}

// Relaxed order is enough because the profile is a single value that publishes no other data.
ColorProfile ActiveColorProfile() { return activeProfile.load(std::memory_order_relaxed); }

void SetActiveColorProfile(ColorProfile profile) {
  activeProfile.store(profile, std::memory_order_relaxed);
}

}  // namespace vesk::term
