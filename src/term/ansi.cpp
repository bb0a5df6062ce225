/*
 * Measures, strips, cuts, wraps and writes styled terminal lines. Text is split into escape
 * sequences, which take no cells, and grapheme clusters, which take their display width. Cutting
 * and wrapping feed the sequences they pass to an SGRState; its replay reopens the style in front
 * of a later piece, and a reset closes a piece while that state is open. LineWriter instead
 * appends runs to the caller's string and remembers the style it last wrote, so a line must finish
 * with End.
 */
#include "term/ansi.hpp"

#include <algorithm>

#include "term/width.hpp"

namespace vesk::term::ansi {

namespace {

constexpr char kEsc = '\x1b';

enum class SGRKind { Other, Reset, ResetThen };

// Parameters of an SGR sequence (between "ESC [" and "m").
std::string_view sgrParams(std::string_view seq) { return seq.substr(2, seq.size() - 3); }

// Only a leading zero counts as a reset, and an empty parameter is a zero too: "0;1" and ";1" give
// ResetThen with rest "1", while "0;" is a plain Reset. rest means something only for ResetThen.
SGRKind classify(std::string_view params, std::string_view* rest) {
  if (params.empty() || params == "0") return SGRKind::Reset;
  std::size_t semi = params.find(';');
  std::string_view first = params.substr(0, semi);
  if (semi != std::string_view::npos && first.find_first_not_of('0') == std::string_view::npos) {
    *rest = params.substr(semi + 1);
    return rest->empty() ? SGRKind::Reset : SGRKind::ResetThen;
  }
  return SGRKind::Other;
}

// A length of 0 counts as one byte, so loops that step by this result always move on.
std::size_t escapeAt(std::string_view s, std::size_t i) {
  std::size_t n = EscapeLength(s.substr(i));
  return n == 0 ? 1 : n;
}

// Calls f(bytes, width) for every escape sequence (width -1) and every
// grapheme cluster of s, in order, until f returns false.
template <class F>
void forEachToken(std::string_view s, F&& f) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    int w;
    if (c == static_cast<unsigned char>(kEsc)) {
      n = escapeAt(s, i);
      w = -1;
    } else if (c >= 0x20 && c < 0x7f &&
               (i + 1 == s.size() || static_cast<unsigned char>(s[i + 1]) < 0x80)) {
      // Printable ASCII followed by ASCII is a cluster of its own.
      n = 1;
      w = 1;
    } else {
      // ASCII before a non-ASCII byte comes here as well, since a combining mark may follow: "e"
      // and U+0301 must stay one cluster.
      Cluster cluster = FirstCluster(s.substr(i));
      n = cluster.size == 0 ? 1 : cluster.size;
      w = cluster.width;
    }
    if (!f(s.substr(i, n), w)) return;
    i += n;
  }
}

// The shared walk of Cut and Truncate. Wide characters across an edge become
// spaces when padSplit is set and are dropped otherwise; tail goes where the
// line was cut, inside the style in force there.
std::string cutRange(std::string_view s, int left, int right, bool padSplit,
                     std::string_view tail) {
  std::string out;
  if (right <= left && tail.empty()) return out;
  out.reserve(s.size() + tail.size() + kReset.size());
  SGRState state;
  bool started = false;
  int col = 0;
  auto start = [&] {
    if (!started) {
      out += state.Active();
      started = true;
    }
  };
  forEachToken(s, [&](std::string_view bytes, int w) {
    if (w < 0) {
      if (col >= right) return false;
      state.Apply(bytes);
      if (started) out += bytes;
      return true;
    }
    int end = col + w;
    if (w == 0) {
      if (col >= right) return false;
      if (col >= left) {
        start();
        out += bytes;
      }
    } else if (end <= left) {
      // before the range
    } else if (col >= left && end <= right) {
      start();
      out += bytes;
    } else if (col >= right) {
      return false;
    } else if (padSplit) {
      // When "a世b" is cut to [2, 4), the wide character covers cells 1 and 2, so inside is min(3,
      // 4) - max(1, 2) = 1 space and the result is " b".
      int inside = std::min(end, right) - std::max(col, left);
      start();
      out.append(static_cast<std::size_t>(inside), ' ');
    } else if (end > right) {
      return false;
    }
    col = end;
    // Stopping as soon as right is reached keeps later sequences out of state, so the tail takes
    // the style of the last kept cell.
    return col < right || w == 0;
  });
  if (!tail.empty()) {
    start();
    out += tail;
  }
  if (started && state.Open()) out += kReset;
  return out;
}

}  // namespace

// The length test comes first because sgrParams needs at least three bytes. A private marker such
// as '>' fails the character test, so "ESC[>4m" is not taken for a style.
bool IsSGR(std::string_view seq) {
  if (seq.size() < 3 || seq[0] != kEsc || seq[1] != '[' || seq.back() != 'm') return false;
  for (char c : sgrParams(seq)) {
    if (!((c >= '0' && c <= '9') || c == ';' || c == ':')) return false;
  }
  return true;
}

void SGRState::Apply(std::string_view seq) {
  if (!IsSGR(seq)) return;
  std::string_view rest;
  switch (classify(sgrParams(seq), &rest)) {
    case SGRKind::Reset: active_.clear(); break;
    case SGRKind::ResetThen: active_.assign(seq); break;
    case SGRKind::Other: active_ += seq; break;
  }
}

std::string Strip(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t esc = s.find(kEsc, i);
    if (esc == std::string_view::npos) {
      out += s.substr(i);
      break;
    }
    out += s.substr(i, esc - i);
    i = esc + escapeAt(s, esc);
  }
  return out;
}

int Width(std::string_view s) { return term::Width(s); }

std::string Cut(std::string_view s, int left, int right) {
  return cutRange(s, std::max(left, 0), right, true, {});
}

// The tail's cells come off the width first: width 10 with a one-cell tail leaves 9 for text. A
// wide character across that edge is dropped, so the result can be narrower than width. A tail
// wider than width is itself cut and shown alone.
std::string Truncate(std::string_view s, int width, std::string_view tail) {
  if (width <= 0) return {};
  if (term::Width(s) <= width) return std::string(s);
  int tailWidth = term::Width(tail);
  if (tailWidth > width) return cutRange(tail, 0, width, false, {});
  return cutRange(s, 0, width - tailWidth, false, tail);
}

// A word is placed once the next space or the end shows its full width. For "ab cd ef" at width 5,
// "cd" fits as 2 + 1 + 2 = 5, but "ef" would need 5 + 1 + 2 = 8, so the lines are "ab cd" and
// "ef".
std::vector<std::string> WrapLine(std::string_view s, int width) {
  std::vector<std::string> lines;
  if (width <= 0 || term::Width(s) <= width) {
    lines.emplace_back(s);
    return lines;
  }

  SGRState state;  // as of the end of `line`
  std::string line;
  int lineWidth = 0;
  std::string spaces;  // spaces since the last word, not yet placed
  int spacesWidth = 0;
  std::string word;  // the word being read, with its escape sequences
  int wordWidth = 0;

  auto endLine = [&] {
    if (state.Open()) line += kReset;
    lines.push_back(std::move(line));
    line = state.Active();
    lineWidth = 0;
  };
  // State follows text as it is placed, not as it is read, so a line that ends before a red word
  // is not closed as if it were red.
  auto append = [&](std::string_view text, int w) {
    forEachToken(text, [&](std::string_view bytes, int tw) {
      if (tw < 0) state.Apply(bytes);
      return true;
    });
    line += text;
    lineWidth += w;
  };
  // Cuts a piece too long for any line into line-sized parts.
  auto breakText = [&](std::string_view text) {
    forEachToken(text, [&](std::string_view bytes, int w) {
      // The lineWidth > 0 test lets a cluster wider than the line stand alone instead of leaving
      // an empty line before it.
      if (w > 0 && lineWidth > 0 && lineWidth + w > width) endLine();
      append(bytes, std::max(w, 0));
      return true;
    });
  };
  auto placeWord = [&] {
    if (lineWidth + spacesWidth + wordWidth <= width) {
      append(spaces, spacesWidth);
      append(word, wordWidth);
    } else if (lineWidth > 0) {
      endLine();
      if (wordWidth <= width) {
        append(word, wordWidth);
      } else {
        breakText(word);
      }
    } else if (wordWidth <= width) {
      // Indentation that does not fit beside the first word is dropped.
      append(word, wordWidth);
    } else {
      breakText(spaces + word);
    }
    spaces.clear();
    spacesWidth = 0;
    word.clear();
    wordWidth = 0;
  };

  forEachToken(s, [&](std::string_view bytes, int w) {
    // Sequences go into word, so spaces holds nothing but spaces and dropping it at a break loses
    // no style.
    if (w == 1 && bytes == " ") {
      if (!word.empty()) placeWord();
      spaces += bytes;
      spacesWidth += 1;
    } else {
      word += bytes;
      wordWidth += std::max(w, 0);
    }
    return true;
  });
  if (!word.empty()) {
    placeWord();
  } else if (lineWidth + spacesWidth <= width) {
    append(spaces, spacesWidth);
  }
  if (state.Open()) line += kReset;
  lines.push_back(std::move(line));
  return lines;
}

// dirty_ forces a reset even for the same SGR, because text in between may have set attributes
// that repeating the sequence would not remove.
void LineWriter::open(std::string_view sgr) {
  if (current_ == sgr && !dirty_) return;
  if (!current_.empty() || dirty_) out_ += kReset;
  out_ += sgr;
  current_ = sgr;
  dirty_ = false;
}

void LineWriter::Plain(std::string_view sgr, std::string_view text) {
  if (text.empty()) return;
  open(sgr);
  out_ += text;
}

void LineWriter::Spaces(std::string_view sgr, int count) {
  if (count <= 0) return;
  open(sgr);
  out_.append(static_cast<std::size_t>(count), ' ');
}

void LineWriter::Repeat(std::string_view sgr, std::string_view glyph, int count) {
  if (count <= 0 || glyph.empty()) return;
  open(sgr);
  for (int i = 0; i < count; ++i) out_ += glyph;
}

void LineWriter::Styled(std::string_view sgr, std::string_view text) {
  if (text.find(kEsc) == std::string_view::npos) {
    Plain(sgr, text);
    return;
  }
  bool needOpen = true;
  // Opens at most once after each reset. Calling open for every stretch of text would see dirty_
  // and wipe the style the text has just set.
  auto ensureOpen = [&] {
    if (needOpen) {
      open(sgr);
      needOpen = false;
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t esc = text.find(kEsc, i);
    if (esc == std::string_view::npos) esc = text.size();
    if (esc > i) {
      ensureOpen();
      out_ += text.substr(i, esc - i);
    }
    if (esc == text.size()) break;
    std::size_t n = escapeAt(text, esc);
    std::string_view seq = text.substr(esc, n);
    i = esc + n;
    if (!IsSGR(seq)) {
      out_ += seq;
      continue;
    }
    std::string_view rest;
    switch (classify(sgrParams(seq), &rest)) {
      case SGRKind::Reset:
        if (!current_.empty() || dirty_) out_ += kReset;
        current_ = {};
        dirty_ = false;
        needOpen = true;
        break;
      case SGRKind::ResetThen:
        if (!current_.empty() || dirty_) out_ += kReset;
        current_ = {};
        dirty_ = false;
        needOpen = true;
        ensureOpen();
        // The zero is left off, since "ESC[0;1m" would undo the run's SGR opened just above; only
        // "ESC[1m" is written.
        out_ += "\x1b[";
        out_ += rest;
        out_ += 'm';
        dirty_ = true;
        break;
      case SGRKind::Other:
        ensureOpen();
        out_ += seq;
        dirty_ = true;
        break;
    }
  }
}

void LineWriter::End() {
  if (!current_.empty() || dirty_) out_ += kReset;
  current_ = {};
  dirty_ = false;
}

}  // namespace vesk::term::ansi
