/*
 * Measures how many terminal cells UTF-8 text takes, and cuts, cleans and lowercases such text.
 * Characters are decoded one by one and classified into a CharInfo, and Continues, together with
 * BreakState, decides whether each joins the cluster before it. Meter does this for streaming
 * text, ClusterAt for a single cluster; both apply the same joining rules, so a change to one
 * belongs in the other. Layout width ignores the East Asian setting, while terminal width counts
 * ambiguous characters as two cells when it is on. That setting is the one piece of mutable shared
 * state: an atomic filled from the environment on first use unless it was forced.
 */
#include "term/width.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "base/utf8.hpp"
#include "term/char_table.hpp"

namespace vesk::term {
namespace {

using namespace chars;

// ---- Decoding -------------------------------------------------------------

using utf8::AppendRune;
using utf8::DecodeRune;
using utf8::kReplacementChar;
using utf8::Rune;

// ---- Character properties -------------------------------------------------

// The properties packed in one word: passed in a register, not through memory.
struct CharInfo {
  // Bits 0-3 hold the break class, 4-5 the layout width, 6-7 the terminal width, then one bit each
  // for ambiguous, pictographic and emoji. Pack and the lookup table must use the same layout; a
  // layout width of 2, for example, is stored as 0x20.
  uint16_t bits;
  Gcb gcb() const { return static_cast<Gcb>(bits & 0x0F); }
  int width() const { return (bits >> 4) & 3; }
  int term_width() const { return (bits >> 6) & 3; }
  bool ambiguous() const { return (bits >> 8) & 1; }
  bool pictographic() const { return (bits >> 9) & 1; }
  bool emoji() const { return (bits >> 10) & 1; }
};

constexpr CharProps AsciiProps(char32_t c) {
  CharProps i;
  if (c == '\r') {
    i.gcb = kCR;
  } else if (c == '\n') {
    i.gcb = kLF;
  } else if (c < 0x20 || c == 0x7F) {
    i.gcb = kControl;
  }
  if (i.gcb != kOther) i.width = i.term_width = 0;
  // These are the keycap bases: a digit followed by U+FE0F is widened to two cells by the emoji
  // test in ClusterAt and Meter::Add.
  i.emoji = c == '#' || c == '*' || (c >= '0' && c <= '9');
  return i;
}

struct AsciiTable {
  uint16_t bits[128];
  constexpr AsciiTable() : bits{} {
    for (char32_t c = 0; c < 128; ++c) bits[c] = Pack(AsciiProps(c));
  }
};
// Built at compile time, so it is ready even for code that runs during static initialisation.
constexpr AsciiTable kAscii;

inline CharInfo Info(char32_t c) { return {c < 0x80 ? kAscii.bits[c] : chars::Lookup(c)}; }

int TermCells(const CharInfo& i, bool east_asian) {
  return (i.ambiguous() && east_asian) ? 2 : i.term_width();
}

// Whether a cluster holding `prev` (with the given state) continues with next.
struct BreakState {
  bool odd_regional = false;  // an unpaired regional indicator ends the cluster
  // 1: pictograph then Extend*; 2: that followed by ZWJ
  int pictographic = 0;

  // Call this only after Continues has judged c, since Continues needs the state as it was before
  // c.
  void Advance(const CharInfo& c) {
    // Toggling pairs the indicators: the first sets the flag, the second joins it and clears the
    // flag, so a third starts a new cluster.
    odd_regional = c.gcb() == kRegionalIndicator && !odd_regional;
    if (c.pictographic()) {
      pictographic = 1;
    } else if (c.gcb() == kExtend && pictographic == 1) {
      pictographic = 1;
    } else if (c.gcb() == kZWJ && pictographic == 1) {
      pictographic = 2;
    } else {
      pictographic = 0;
    }
  }
};

// The tests run in order of priority, following the Unicode grapheme cluster rules; moving one
// changes the result.
bool Continues(const CharInfo& prev, const CharInfo& next, const BreakState& st) {
  const Gcb p = prev.gcb(), n = next.gcb();
  if (p == kOther && n == kOther) return false;  // the common case: letters
  // Must come before the control tests below, which would split CR LF in two.
  if (p == kCR && n == kLF) return true;
  if (p == kCR || p == kLF || p == kControl) return false;
  if (n == kCR || n == kLF || n == kControl) return false;
  // The next three tests keep the parts of a Hangul syllable (leading consonant, vowel, trailing
  // consonant) in one cluster.
  if (p == kL && (n == kL || n == kV || n == kLV || n == kLVT)) return true;
  if ((p == kLV || p == kV) && (n == kV || n == kT)) return true;
  if ((p == kLVT || p == kT) && n == kT) return true;
  // Placed after the control tests, so a combining mark that follows a newline starts a cluster of
  // its own.
  if (n == kExtend || n == kZWJ || n == kSpacingMark) return true;
  if (p == kPrepend) return true;
  // A joiner binds only when a pictograph came before it: pictograph, ZWJ, pictograph is one
  // cluster, but after a letter and ZWJ the pictograph stands alone.
  if (p == kZWJ && next.pictographic() && st.pictographic == 2) return true;
  if (p == kRegionalIndicator && n == kRegionalIndicator && st.odd_regional) return true;
  return false;
}

Cluster ClusterAt(std::string_view s, bool east_asian) {
  if (s.empty()) return {};
  // A printable ASCII byte followed by ASCII (or nothing) is a cluster alone.
  const auto b0 = static_cast<unsigned char>(s[0]);
  // The second byte matters because a non-ASCII one may begin a combining mark that belongs to
  // this letter.
  if (b0 >= 0x20 && b0 < 0x7F && (s.size() == 1 || static_cast<unsigned char>(s[1]) < 0x80)) {
    return {1, 1, 1};
  }
  Rune r = DecodeRune(s);
  CharInfo prev = Info(r.value);
  BreakState st;
  st.Advance(prev);
  Cluster c{static_cast<std::size_t>(r.size), prev.width(), TermCells(prev, east_asian)};
  while (c.size < s.size()) {
    const Rune nr = DecodeRune(s.substr(c.size));
    const CharInfo next = Info(nr.value);
    if (!Continues(prev, next, st)) break;
    c.size += static_cast<std::size_t>(nr.size);
    // A cluster that opens with a zero-width character takes its width from the first later member
    // that has one; after that, members add nothing.
    if (c.width == 0) c.width = next.width();
    if (c.term_width == 0) c.term_width = TermCells(next, east_asian);
    // U+FE0F asks for emoji presentation. The digit 1, U+FE0F and U+20E3 form one cluster of 7
    // bytes and width 2; term_width is not changed by this.
    if (nr.value == 0xFE0F && prev.emoji()) c.width = 2;
    st.Advance(next);
    prev = next;
  }
  return c;
}

bool IsPrintableAscii(unsigned char b) { return b >= 0x20 && b < 0x7F; }

// Measures a text as it streams by, one character at a time: the cluster in
// progress stays open, so each character is decoded and classified once.
class Meter {
 public:
  // east_asian has an effect only when layout is false.
  Meter(bool layout, bool east_asian) : layout_(layout), east_asian_(east_asian) {}

  // Width of the current line so far.
  int Current() const { return line_ + (open_ ? cluster_ : 0); }

  // After this the next character always starts a new cluster, even a combining mark. Escape
  // sequences use it to separate the text on either side.
  void Close() {
    if (open_) line_ += cluster_;
    open_ = false;
  }

  // Drops the line's total, so read Current first if it is needed.
  void NewLine() {
    open_ = false;
    line_ = 0;
  }

  // Only a prepended character joins a cluster with an ASCII letter after it.
  bool TakesAscii() const { return !open_ || last_.gcb() != kPrepend; }

  // A run of count printable ASCII bytes ending in last; its last byte stays
  // open since a combining character may follow.
  void AddAscii(std::size_t count, unsigned char last) {
    Close();
    // count must be at least 1. For "abc" the line gains 2 and the open cluster 1, so Current
    // grows by 3; a following U+0301 joins the "c" and adds nothing.
    line_ += static_cast<int>(count) - 1;
    open_ = true;
    cluster_ = 1;
    last_ = Info(last);
    state_ = BreakState{};
  }

  void Add(char32_t c) {
    const CharInfo info = Info(c);
    const int w = layout_ ? info.width() : TermCells(info, east_asian_);
    if (open_ && Continues(last_, info, state_)) {
      // Same width rules as in ClusterAt, applied to the cluster still open.
      if (cluster_ == 0) cluster_ = w;
      if (layout_ && c == 0xFE0F && last_.emoji()) cluster_ = 2;
    } else {
      Close();
      open_ = true;
      cluster_ = w;
      state_ = BreakState{};
    }
    state_.Advance(info);
    last_ = info;
  }

 private:
  bool layout_, east_asian_;
  int line_ = 0;
  bool open_ = false;
  int cluster_ = 0;
  CharInfo last_{};
  BreakState state_;
};

std::size_t AsciiRunEnd(std::string_view s, std::size_t i) {
  while (i < s.size() && IsPrintableAscii(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Sum of terminal widths, optionally skipping escape sequences.
int SumTermWidth(std::string_view s, bool skip_escapes) {
  // Newlines do not reset the sum: "ab\ncd" measures 4.
  Meter m(false, EastAsianAmbiguous());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (IsPrintableAscii(b) && m.TakesAscii()) {
      const std::size_t j = AsciiRunEnd(s, i);
      m.AddAscii(j - i, static_cast<unsigned char>(s[j - 1]));
      i = j;
    } else if (b == 0x1B && skip_escapes) {
      m.Close();
      i += EscapeLength(s.substr(i));
    } else {
      const Rune r = DecodeRune(s.substr(i));
      m.Add(r.value);
      i += static_cast<std::size_t>(r.size);
    }
  }
  return m.Current();
}

// -1 is undecided, 0 is no, 1 is yes. Relaxed ordering is enough, as no other data is published
// through it.
std::atomic<int> east_asian_decision{-1};

bool DetectEastAsian() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides, even when its answer is no: LC_ALL=C
    // hides LANG=ja_JP.
    if (v != nullptr && *v != '\0') return IsEastAsianLocale(v);
  }
  return false;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Returns 0 only when s does not start with ESC. The measuring loops call it on an ESC byte and
// rely on getting at least 1 to move forward.
std::size_t EscapeLength(std::string_view s) {
  if (s.empty() || s[0] != '\x1b') return 0;
  if (s.size() == 1) return 1;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char kind = at(1);
  if (kind == '[') {
    // Parameters and intermediates, then a final byte. Anything else ends a
    // malformed sequence without swallowing the text that follows.
    std::size_t i = 2;
    while (i < s.size() && at(i) >= 0x20 && at(i) <= 0x3F) ++i;
    // "\x1b[31mred" gives 5. In "\x1b[3\n" the newline is no final byte, so the result is 3 and
    // the newline is still seen as text.
    if (i < s.size() && at(i) >= 0x40 && at(i) <= 0x7E) ++i;
    return i;
  }
  // String sequences such as OSC and DCS run to BEL or ESC backslash; an unterminated one takes
  // the whole rest of s.
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
    for (std::size_t i = 2; i < s.size(); ++i) {
      if (at(i) == 0x07) return i + 1;
      if (at(i) == 0x1B && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    return s.size();
  }
  // Other escapes are optional intermediates and a final byte: "\x1b(B" gives 3.
  std::size_t i = 1;
  while (i < s.size() && at(i) >= 0x20 && at(i) <= 0x2F) ++i;
  if (i < s.size() && at(i) >= 0x30 && at(i) <= 0x7E) return i + 1;
  return i;
}

int Width(std::string_view s) {
  Meter m(true, false);
  int widest = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (IsPrintableAscii(b) && m.TakesAscii()) {
      const std::size_t j = AsciiRunEnd(s, i);
      m.AddAscii(j - i, static_cast<unsigned char>(s[j - 1]));
      i = j;
    } else if (b == '\n') {
      // Taken before NewLine discards the total; the last line has no newline and is covered by
      // the return.
      widest = std::max(widest, m.Current());
      m.NewLine();
      ++i;
    } else if (b == 0x1B) {
      m.Close();
      i += EscapeLength(s.substr(i));
    } else {
      const Rune r = DecodeRune(s.substr(i));
      m.Add(r.value);
      i += static_cast<std::size_t>(r.size);
    }
  }
  return std::max(widest, m.Current());
}

// Returns the offset just past the first character that makes a line wider than max, or the size
// of s if none does. The offset can fall inside a cluster.
std::size_t WidthOverflowEnd(std::string_view s, int max) {
  Meter m(true, false);
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (IsPrintableAscii(b) && m.TakesAscii()) {
      const std::size_t j = AsciiRunEnd(s, i);
      m.AddAscii(j - i, static_cast<unsigned char>(s[j - 1]));
      if (m.Current() > max) {
        // The run's first byte that crosses the limit.
        const int before = m.Current() - static_cast<int>(j - i);
        // For "abcdef" and max 3, before is 0 and the result is 4. The clamp matters for a
        // negative max, where the run's first byte already crosses.
        return i + static_cast<std::size_t>(std::max(max - before, 0)) + 1;
      }
      i = j;
      continue;
    }
    if (b == '\n') {
      m.NewLine();
      ++i;
      continue;
    }
    if (b == 0x1B) {
      m.Close();
      i += EscapeLength(s.substr(i));
      continue;
    }
    const Rune r = DecodeRune(s.substr(i));
    m.Add(r.value);
    i += static_cast<std::size_t>(r.size);
    if (m.Current() > max) return i;
  }
  return s.size();
}

int TermWidth(std::string_view s) { return SumTermWidth(s, false); }

// For "\x1b[1mab" this gives 2, while TermWidth gives 5 because it counts the visible bytes of the
// escape.
int StyledTermWidth(std::string_view s) { return SumTermWidth(s, true); }

Cluster FirstCluster(std::string_view s) { return ClusterAt(s, EastAsianAmbiguous()); }

std::string TruncateTerm(std::string_view s, int max, std::string_view tail) {
  if (TermWidth(s) <= max) return std::string(s);
  // "abcdef" with max 4 and tail ".." leaves a budget of 2 and gives "ab..". A tail wider than max
  // makes the budget negative, and the result is the tail alone.
  const int budget = max - TermWidth(tail);
  const bool ea = EastAsianAmbiguous();
  int used = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    // Stepping by whole clusters keeps a letter with its marks and never halves a wide character.
    const Cluster c = ClusterAt(s.substr(i), ea);
    if (used + c.term_width > budget) break;
    used += c.term_width;
    i += c.size;
  }
  std::string out(s.substr(0, i));
  out.append(tail);
  return out;
}

// Embeddings, overrides and isolates, which can make text display in another order than it is
// stored.
bool IsBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string SanitizeControls(std::string_view s) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x20 && b < 0x7F) {
      std::size_t j = i + 1;
      while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 &&
             static_cast<unsigned char>(s[j]) < 0x7F)
        ++j;
      out.append(s.substr(i, j - i));
      i = j;
      continue;
    }
    // Newline and tab are replaced as well, so the result is a single line. Each replaced byte
    // becomes three, so the output can outgrow the reservation.
    if (b < 0x80) {  // C0 or DEL
      out.append(kReplacement);
      ++i;
      continue;
    }
    // A stray byte such as 0x9B is a C1 control to an 8-bit terminal, so
    // invalid sequences are replaced too, one U+FFFD per byte as measured.
    const Rune r = DecodeRune(s.substr(i));
    // The decoder returns U+FFFD both for bad bytes and for a real U+FFFD in the text; comparing
    // the source bytes tells them apart.
    const bool invalid = r.value == kReplacementChar && s.substr(i, 3) != kReplacement;
    if (invalid || (r.value >= 0x80 && r.value <= 0x9F) || IsBidiControl(r.value)) {
      out.append(kReplacement);
    } else {
      out.append(s.substr(i, static_cast<std::size_t>(r.size)));
    }
    i += static_cast<std::size_t>(r.size);
  }
  return out;
}

bool IsEastAsianLocale(std::string_view locale) {
  // The modifier goes first, or it would end up in the charset name.
  locale = locale.substr(0, locale.find('@'));
  const std::size_t dot = locale.find('.');
  const std::string_view name = locale.substr(0, dot);
  const std::string_view language = name.substr(0, name.find('_'));
  std::string lang;
  for (char c : language) lang.push_back(Lower(c));
  if (lang == "ja" || lang == "ko" || lang == "zh") return true;
  // Must precede the substr below: npos + 1 wraps to 0 and the whole locale would be read as a
  // charset.
  if (dot == std::string_view::npos) return false;
  // Charset names vary in case and punctuation: EUC-JP, eucJP, Shift_JIS, SJIS.
  std::string charset;
  for (char c : locale.substr(dot + 1)) {
    if (c != '-' && c != '_') charset.push_back(Lower(c));
  }
  for (std::string_view cjk : {"eucjp", "shiftjis", "sjis", "gbk", "gb2312", "gb18030", "big5",
                               "big5hkscs", "euckr", "euctw"}) {
    if (charset == cjk) return true;
  }
  return false;
}

bool EastAsianAmbiguous() {
  int d = east_asian_decision.load(std::memory_order_relaxed);
  if (d < 0) {
    d = DetectEastAsian() ? 1 : 0;
    east_asian_decision.store(d, std::memory_order_relaxed);
  }
  return d == 1;
}

// An empty optional returns to undecided, so the next query reads the environment again.
void SetEastAsianAmbiguous(std::optional<bool> forced) {
  east_asian_decision.store(forced ? (*forced ? 1 : 0) : -1, std::memory_order_relaxed);
}

std::string ToLower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  while (!s.empty()) {
    const Rune r = DecodeRune(s);
    char32_t c = r.value;
    if (c >= 'A' && c <= 'Z') {
      c += 'a' - 'A';
    } else if (c >= 0x80) {
      c = chars::Lower(c);
    }
    // Invalid bytes come out as U+FFFD and a lowercase form may encode to another length, so
    // offsets in the result need not match those in s.
    AppendRune(out, c);
    s.remove_prefix(static_cast<std::size_t>(r.size));
  }
  return out;
}

}  // namespace vesk::term
