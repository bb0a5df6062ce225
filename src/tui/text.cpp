/*
 * Cuts and wraps UTF-8 text to a width in cells. Wrapping splits a text into words, packs them
 * greedily and joins the finished lines with line feeds; the layout family breaks an overlong word
 * into pieces, while the terminal family cuts it with an ellipsis. The splitting helpers return
 * views into their argument, so that text must outlive them.
 */
#include "tui/text.hpp"

#include "base/utf8.hpp"
#include "term/style.hpp"
#include "term/width.hpp"

namespace vesk::tui {
namespace {

// White space that separates words. No-break spaces are left inside words:
// they are there precisely so that a wrap does not split at them.
bool IsSpace(char32_t c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x85:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x205F:
    case 0x3000: return true;
    // U+2007 is the no-break space inside this range; U+00A0 and U+202F are no-break too and come
    // out false here.
    default: return c >= 0x2000 && c <= 0x200A && c != 0x2007;
  }
}

// Runs of white space, also at either end, produce no empty words, so a blank text gives an empty
// list.
std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t start = 0, i = 0;
  bool inWord = false;
  while (i < s.size()) {
    const utf8::Rune r = utf8::DecodeRune(s.substr(i));
    if (IsSpace(r.value)) {
      if (inWord) words.push_back(s.substr(start, i - start));
      inWord = false;
    } else if (!inWord) {
      start = i;
      inWord = true;
    }
    i += static_cast<std::size_t>(r.size);
  }
  // A word that runs to the end has no white space after it to close it.
  if (inWord) words.push_back(s.substr(start));
  return words;
}

template <class Lines>
std::string joinLines(const Lines& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out.append(lines[i]);
  }
  return out;
}

std::string joinWords(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + 1 + b.size());
  s.append(a);
  s.push_back(' ');
  s.append(b);
  return s;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view s) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = s.find('\n', start);
    if (nl == std::string_view::npos) break;
    lines.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
  // What follows the last line feed is always added, even when empty: "a\n" gives "a" and "", and
  // the result is never empty.
  lines.push_back(s.substr(start));
  return lines;
}

std::string truncateWidth(std::string_view s, int max) {
  if (max <= 0) return "";
  if (term::Width(s) <= max) return std::string(s);
  if (max == 1) return std::string(kEllipsis);
  // Appending never narrows a text, so no prefix reaching past the first
  // overflowing cluster can fit with the ellipsis; start cutting there.
  std::string rest(s.substr(0, term::WidthOverflowEnd(s, max)));
  // Drops one character per round and tries the ellipsis in its place. "abcdef" at 4 cells starts
  // from "abcde": "abcd…" is 5 cells wide, then "abc…" fits.
  while (!rest.empty()) {
    rest.resize(utf8::LastRuneStart(rest));
    rest.append(kEllipsis);
    if (term::Width(rest) <= max) return rest;
    // Takes the ellipsis off again, counted in bytes, so that the next round shortens the text
    // itself.
    rest.resize(rest.size() - kEllipsis.size());
  }
  return std::string(kEllipsis);
}

std::vector<std::string> breakLongWord(std::string_view word, int width) {
  std::vector<std::string> pieces;
  std::string piece;
  std::size_t i = 0;
  while (i < word.size()) {
    const utf8::Rune r = utf8::DecodeRune(word.substr(i));
    i += static_cast<std::size_t>(r.size);
    const std::size_t before = piece.size();
    utf8::AppendRune(piece, r.value);
    // The whole piece is measured, since character widths need not add up. The test on before lets
    // every piece keep at least one character, even one wider than the line.
    if (before > 0 && term::Width(piece) > width) {
      std::string next = piece.substr(before);
      piece.resize(before);
      pieces.push_back(std::move(piece));
      piece = std::move(next);
    }
  }
  // An empty word still gives one empty piece, so a caller may use back() unchecked.
  if (!piece.empty() || pieces.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

// Greedy: "water the fern" at 9 cells becomes "water the" and "fern". Once a line has to wrap,
// runs of white space shrink to single spaces. A width of 0 or less turns wrapping off.
std::string wrapWidth(std::string_view line, int width) {
  if (width <= 0 || term::Width(line) <= width) return std::string(line);
  std::vector<std::string> out;
  std::string current;
  for (std::string_view word : splitWords(line)) {
    std::string candidate = current.empty() ? std::string(word) : joinWords(current, word);
    if (term::Width(candidate) > width) {
      if (!current.empty()) out.push_back(std::move(current));
      candidate = std::string(word);
      if (term::Width(word) > width) {
        std::vector<std::string> pieces = breakLongWord(word, width);
        for (std::size_t k = 0; k + 1 < pieces.size(); ++k) out.push_back(std::move(pieces[k]));
        // The last piece stays open as the current line, so the following words can still join it.
        candidate = std::move(pieces.back());
      }
    }
    current = std::move(candidate);
  }
  if (!current.empty()) out.push_back(std::move(current));
  return joinLines(out);
}

std::string wrapBlock(std::string_view text, int width) {
  std::vector<std::string> out;
  // Splitting first keeps the text's own line breaks; splitWords would treat them as plain spaces.
  for (std::string_view line : splitLines(text)) {
    out.push_back(line.empty() ? std::string() : wrapWidth(line, width));
  }
  return joinLines(out);
}

std::string styleWrappedMax(std::string_view text, int width, int maxLines,
                            const term::Style& style) {
  const std::string wrapped = wrapBlock(text, width);
  std::vector<std::string_view> lines = splitLines(wrapped);
  // Declared outside the branch because lines holds views: both wrapped and cut must live until
  // the loop below has rendered them.
  std::string cut;
  if (maxLines > 0 && lines.size() > static_cast<std::size_t>(maxLines)) {
    std::string last(lines[maxLines - 1]);
    // Added before cutting, so the mark appears even when the last kept line fits by itself. At 3
    // cells "abc" becomes "abc…" and is then cut to "ab…".
    last.append(kEllipsis);
    cut = truncateWidth(last, width);
    lines.resize(maxLines);
    lines.back() = cut;
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.push_back('\n');
    if (!lines[i].empty()) out.append(style.Render(lines[i]));
  }
  return out;
}

std::string clampBlock(std::string_view text, int width) {
  std::vector<std::string> out;
  for (std::string_view line : splitLines(text)) {
    out.push_back(line.empty() ? std::string() : truncateWidth(line, width));
  }
  return joinLines(out);
}

int styledTermWidth(std::string_view s) { return term::StyledTermWidth(s); }

std::string truncateTerm(std::string_view s, int max) {
  if (max <= 0) return "";
  if (term::TermWidth(s) <= max) return std::string(s);
  if (max == 1) return std::string(kEllipsis);
  return term::TruncateTerm(s, max, kEllipsis);
}

std::string wrapBlockTerm(std::string_view text, int width) {
  if (width <= 0 || term::TermWidth(text) <= width) return std::string(text);
  std::vector<std::string> out;
  std::string current;
  for (std::string_view word : splitWords(text)) {
    std::string candidate = current.empty() ? std::string(word) : joinWords(current, word);
    if (term::TermWidth(candidate) > width) {
      if (!current.empty()) out.push_back(std::move(current));
      // The string may just have been moved from, and the continue below skips the assignment that
      // would refill it.
      current.clear();
      if (term::TermWidth(word) > width) {
        out.push_back(truncateTerm(word, width));
        continue;
      }
      candidate = std::string(word);
    }
    current = std::move(candidate);
  }
  if (!current.empty()) out.push_back(std::move(current));
  return joinLines(out);
}

std::string trimLastRune(std::string_view s) {
  return std::string(s.substr(0, utf8::LastRuneStart(s)));
}

}  // namespace vesk::tui
