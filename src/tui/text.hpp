#pragma once
// Cell-exact text shaping for the dashboard: cutting with an ellipsis and
// wrapping at word boundaries. Two families, matching the two measures in
// term/width.hpp:
// - truncateWidth .. clampBlock measure with the layout width (escape
//   sequences ignored, widest line) and build the main screen;
// - styledTermWidth, truncateTerm, wrapBlockTerm measure with the terminal
//   width (ambiguous characters follow the locale) and build modal dialogs
//   and calendar cells.
// All take and return UTF-8 with lines separated by "\n", and never fail.

#include <string>
#include <string_view>
#include <vector>

namespace vesk::term {
class Style;
}

namespace vesk::tui {

inline constexpr std::string_view kEllipsis = "…";

// The lines of a block, without their line feeds; "" gives one empty line.
std::vector<std::string_view> splitLines(std::string_view s);

// At most max cells, ending in "…" when anything was cut. Escape sequences are
// cut like text, so a cut styled text may lose its closing reset.
std::string truncateWidth(std::string_view s, int max);

// One line wrapped at white space; a line that fits keeps its spacing.
std::string wrapWidth(std::string_view line, int width);

// Pieces of at most width cells (a single wider character stands alone).
std::vector<std::string> breakLongWord(std::string_view word, int width);

// Every line wrapped on its own; empty lines survive.
std::string wrapBlock(std::string_view text, int width);

// Wrapped, cut to maxLines (> 0) with "…" on the last kept line, and every
// non-empty line rendered with style on its own.
std::string styleWrappedMax(std::string_view text, int width, int maxLines,
                            const term::Style& style);

// Every non-empty line cut to width; the number of lines is kept.
std::string clampBlock(std::string_view text, int width);

// Terminal width of one styled line.
int styledTermWidth(std::string_view s);

// Plain text cut to max terminal cells in whole grapheme clusters, with "…".
std::string truncateTerm(std::string_view s, int max);

// Plain text wrapped to width terminal cells; line breaks count as spaces,
// and a word wider than a line is cut with "…" onto a line of its own.
std::string wrapBlockTerm(std::string_view text, int width);

// C0 and C1 controls and DEL: never taken as typed or pasted text.
inline bool isControlRune(char32_t r) { return r < 0x20 || r == 0x7f || (r >= 0x80 && r < 0xa0); }

// s without its last character (an invalid last byte counts as one).
std::string trimLastRune(std::string_view s);

}  // namespace vesk::tui
