#pragma once
// How many colours the output terminal can show, and the one profile the
// whole process renders for.

#include <functional>
#include <string_view>

namespace vesk::term {

enum class ColorProfile : unsigned char {
  NoColor,    // attributes only; every colour is dropped
  ANSI,       // the 16 basic colours
  ANSI256,    // xterm's 256-colour palette
  TrueColor,  // 24-bit RGB
};

std::string_view ColorProfileName(ColorProfile profile);

// What the detection looks at, gathered so the rules can be tested alone.
struct ProfileEnvironment {
  bool isTerminal = false;
  std::string_view term;       // TERM
  std::string_view colorTerm;  // COLORTERM
  bool noColor = false;        // NO_COLOR present with a non-empty value
};

ColorProfile ProfileFromEnvironment(const ProfileEnvironment& env);

// The platform's answer for an output descriptor: isatty plus the process
// environment.
ColorProfile PlatformColorProfile(int fd);

// Detection goes through a replaceable function so tests can pin a profile.
using ColorProfileDetector = std::function<ColorProfile(int fd)>;

// Replaces the detector; an empty function restores PlatformColorProfile.
void SetColorProfileDetector(ColorProfileDetector detector);

// Asks the detector in force.
ColorProfile DetectColorProfile(int fd);

// The profile every Render uses unless told otherwise. Set once at start;
// TrueColor until then.
ColorProfile ActiveColorProfile();
void SetActiveColorProfile(ColorProfile profile);

}  // namespace vesk::term
