#pragma once
// Display width of UTF-8 text in terminal cells.
//
// Two measures exist because the screen is built by two kinds of code:
// - Width: the layout measure. Escape sequences count 0, each grapheme cluster
//   counts once (wide/fullwidth 2, emoji presentation 2, a text pictograph
//   turned emoji by U+FE0F 2, marks/format/control 0, ambiguous 1, else 1),
//   and a multi-line text is as wide as its widest line.
// - TermWidth: the terminal measure. Each cluster counts the width of its
//   first character of non-zero width, ambiguous characters count 2 under an
//   East Asian locale, and everything is summed (line breaks count 0).
//
// Invalid UTF-8 never fails: every byte that does not start a complete, valid
// sequence is read as U+FFFD. Measuring allocates nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::term {

// Layout width; the widest line of a multi-line text.
int Width(std::string_view s);

// Terminal width of plain text; escape sequences are not special here.
int TermWidth(std::string_view s);

// Terminal width with escape sequences skipped (meant for one styled line).
int StyledTermWidth(std::string_view s);

// The longest prefix of s, in whole grapheme clusters, whose terminal width
// plus that of tail is at most max, followed by tail; s itself when it fits.
std::string TruncateTerm(std::string_view s, int max, std::string_view tail);

// The first grapheme cluster of s: its size in bytes and both widths. An
// escape sequence is not recognised here (ESC is a control, size 1, width 0);
// callers that walk styled text skip escapes with EscapeLength first.
struct Cluster {
  std::size_t size = 0;  // 0 only for empty input
  int width = 0;         // layout width
  int term_width = 0;    // terminal width, under the current locale decision
};
Cluster FirstCluster(std::string_view s);

// Byte offset just past the first character at which some line of s grows
// wider than max layout cells; s.size() when every line fits. Since adding
// text never narrows it, every prefix ending at or after this offset is wider
// than max.
std::size_t WidthOverflowEnd(std::string_view s, int max);

// Length in bytes of the escape sequence at the start of s (CSI ... final
// byte; OSC/DCS/APC/PM/SOS ... BEL or ESC \; ESC [intermediates] final), or 0
// when s does not start with ESC. A lone or malformed ESC has length >= 1.
std::size_t EscapeLength(std::string_view s);

// The bidirectional embeddings, overrides and isolates (U+202A..U+202E,
// U+2066..U+2069): on a terminal that applies bidi they reorder the rest of
// a line, so a name could make another row read differently.
bool IsBidiControl(char32_t c);

// Replaces every C0 control, DEL, C1 control (U+0080..U+009F) and bidi
// control (IsBidiControl) with U+FFFD, so outside text cannot drive the
// terminal; each byte of an invalid UTF-8 sequence becomes U+FFFD too (a lone
// 0x9B is CSI to an 8-bit terminal).
std::string SanitizeControls(std::string_view s);

// Lower case character by character (simple case mapping), so "Москва" and
// "МОСКВА" compare equal; invalid bytes become U+FFFD.
std::string ToLower(std::string_view s);

// Whether a locale value (as in LANG) names an East Asian locale: language
// ja, ko or zh, or a CJK multibyte charset.
bool IsEastAsianLocale(std::string_view locale);

// Whether ambiguous characters count 2 in TermWidth. Decided once per process
// from the first non-empty of LC_ALL, LC_CTYPE, LANG.
bool EastAsianAmbiguous();

// Forces the decision (tests); nullopt makes the next call decide again from
// the environment.
void SetEastAsianAmbiguous(std::optional<bool> forced);

}  // namespace vesk::term
