#pragma once
// The dashboard's one dark theme: the palette and the background policy.
//
// Backgrounds are painted only on a true-colour terminal with transparent
// mode off; otherwise the terminal's own background shows through and only
// modal dialogs stay opaque. Both switches are process-wide, written from the
// event loop only (start-up and the settings toggle), and every change
// rebuilds the named styles (styles.hpp) as a whole.

#include <unistd.h>

#include <string_view>

#include "term/color.hpp"
#include "term/style.hpp"

namespace vesk::tui {

// Palette. Plain hex strings: term::Color takes them directly.
namespace palette {
inline constexpr std::string_view surface = "#272e33";   // the one background colour
inline constexpr std::string_view text = "#d3c6aa";      // primary text
inline constexpr std::string_view muted = "#7c8377";     // inactive tabs, hints, headers
inline constexpr std::string_view dim = "#5a6158";       // footer labels, unselected cards
inline constexpr std::string_view green = "#a7c080";     // accent; moisture >= 80 %
inline constexpr std::string_view greenDim = "#6d7a5a";  // accent on an unselected card
inline constexpr std::string_view aqua = "#83c092";      // focus, rain note, selected day
inline constexpr std::string_view aquaDim = "#5a7a6e";   // rain note on an unselected card
inline constexpr std::string_view gradientRight = "#95b172";
inline constexpr std::string_view gradientLeft = "#8fa18a";
inline constexpr std::string_view yellow = "#dbbc7f";  // status, warnings, mid moisture
inline constexpr std::string_view yellowDim = "#8a7a56";
inline constexpr std::string_view red = "#e67e80";  // danger, low moisture
inline constexpr std::string_view redDim = "#9a6365";
inline constexpr std::string_view border = "#414b50";          // frame, panels, plain cards, fog
inline constexpr std::string_view separator = "#353d42";       // footer separators, grid lines
inline constexpr std::string_view rowHighlight = "#343f44";    // selected calendar task row
inline constexpr std::string_view backdrop = "#181c1f";        // behind an open dialog
inline constexpr std::string_view raised = "#2d353b";          // About blocks, today's cell
inline constexpr std::string_view dueBg = "#2d3a30";           // day with a due plant
inline constexpr std::string_view urgentBg = "#3a2d2d";        // urgent day
inline constexpr std::string_view selectedBlurBg = "#3a4a42";  // selected day, list focused
}  // namespace palette

// The two switches. Transparent starts off, true colour starts on.
bool transparentMode();
bool trueColorDisplay();

// True when transparent mode is on or the terminal lacks 24-bit colour.
bool skipBackgrounds();

// The style with the background (border background) set to c when painted,
// unchanged otherwise.
term::Style styleBg(const term::Style& style, term::Color c);
term::Style styleBorderBg(const term::Style& style, term::Color c);

// Detects the output's colour profile (through term::DetectColorProfile, so
// tests can pin it), makes it the styling library's active profile, sets the
// true-colour switch and rebuilds the styles.
void InitTerminalDisplay(int fd = STDOUT_FILENO);

// Sets transparent mode and rebuilds the styles.
void ApplyTransparentMode(bool on);

// Rebuilds every named style from the palette and the current switches.
void initStyles();

}  // namespace vesk::tui
