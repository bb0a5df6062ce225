/*
 * Pins two measures of text and the byte-level helpers below them. Width is the layout measure: it
 * skips escapes, takes the widest line and does not depend on the locale. TermWidth is the
 * terminal's count: it adds lines up and doubles ambiguous characters under an East Asian locale.
 * That locale decision is process-wide state, taken from the environment or forced by a test, so
 * tests that touch it put detection back afterwards. The remaining tests cover cluster cutting,
 * escape lengths, UTF-8 decoding, removal of control characters and case folding.
 */
#include "term/width.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.hpp"

namespace vesk::term {
namespace {

// Pins the ambiguous-width decision for one test and restores detection.
class LocaleGuard {
 public:
  explicit LocaleGuard(bool east_asian) { SetEastAsianAmbiguous(east_asian); }
  // An empty value gives the decision back to the environment, so a forced locale does not leak
  // into the next test.
  ~LocaleGuard() { SetEastAsianAmbiguous(std::nullopt); }
};

const std::string kFamily = "\U0001F469\u200D\U0001F469\u200D\U0001F467";  // one ZWJ sequence

// There is one layout column but two terminal columns, because the locale may change only the
// terminal measure.
struct WidthCase {
  const char* name;
  std::string text;
  int layout;
  int term_c;   // TermWidth under C.UTF-8
  int term_ja;  // TermWidth under ja_JP.UTF-8
};

TEST(WidthTest, BothMeasuresAcrossScriptsEmojiAndLocales) {
  // Ambiguous characters double under ja: "Кабинет" is 7 or 14. FE0F widens a pictograph for
  // layout but not in the terminal measure. Regional indicators pair up from the left, so three
  // make a flag of 2 and a single one of 2. A bad byte counts as an ambiguous replacement
  // character, so "a" with two stray bytes is 1 + 1 + 1 = 3, or 1 + 2 + 2 = 5 under ja.
  const WidthCase cases[] = {
      {"empty", "", 0, 0, 0},
      {"ascii", "Hello, world", 12, 12, 12},
      {"cyrillic is ambiguous", "Кабинет", 7, 7, 14},
      {"cjk", "日本語", 6, 6, 6},
      {"fullwidth latin", "ＡＢ", 4, 4, 4},
      {"hangul syllables", "한국", 4, 4, 4},
      {"hangul jamo cluster", "\u1100\u1161", 2, 2, 2},
      {"emoji presentation", "🌿", 2, 2, 2},
      {"text pictograph", "\u2600", 1, 1, 1},
      {"text pictograph + FE0F", "\u2600\uFE0F", 2, 1, 1},
      {"keycap after ascii", "#\uFE0F\u20E3", 2, 1, 1},
      {"letter + FE0F stays narrow", "a\uFE0F", 1, 1, 1},
      {"zwj sequence", kFamily, 2, 2, 2},
      {"skin tone", "\U0001F44D\U0001F3FD", 2, 2, 2},
      {"flag", "\U0001F1F7\U0001F1FA", 2, 1, 1},
      {"three regional indicators", "\U0001F1F7\U0001F1FA\U0001F1F7", 4, 2, 2},
      {"combining mark", "e\u0301", 1, 1, 1},
      {"ascii run then combining", "abe\u0301cd", 5, 5, 5},
      {"lone combining mark", "\u0301", 0, 0, 0},
      {"zero width space", "a\u200Bb", 2, 2, 2},
      {"controls", "a\tb\rc\x7f", 3, 3, 3},
      {"ellipsis", "…", 1, 1, 2},
      {"bar blocks (only █ is ambiguous)", "█░", 2, 2, 3},
      {"invalid byte", "\xff", 1, 1, 2},
      {"truncated sequence is one char per byte", "a\xe2\x82", 3, 3, 5},
      {"surrogate encoding", "\xed\xa0\x80", 3, 3, 6},
  };
  for (const bool ja : {false, true}) {
    // Declared inside the loop, so detection is restored before the next locale is forced.
    LocaleGuard locale(ja);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (ja ? " (ja)" : " (C)"));
      EXPECT_EQ(Width(c.text), c.layout);
      EXPECT_EQ(TermWidth(c.text), ja ? c.term_ja : c.term_c);
    }
  }
}

TEST(WidthTest, LayoutIgnoresEscapesAndTakesWidestLine) {
  LocaleGuard locale(false);
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // written in one piece, "\x1bcb" would not be ESC, c, b. In the malformed case the sequence ends
  // at the first byte that is not ASCII, and the three letters still count.
  const struct {
    std::string text;
    int width;
  } cases[] = {
      {"\x1b[1;38;2;10;20;30mred\x1b[0m", 3},
      {"\x1b]8;;http://example.com\x07link\x1b]8;;\x1b\\", 4},
      {"a\x1b"
       "cb",
       2},                // two-byte escape
      {"\x1b(Bx", 1},     // escape with an intermediate byte
      {"\x1b[31Кот", 3},  // malformed CSI does not swallow the text
      {"ab\nlonger\nx", 6},
      {"\x1b[7mab\x1b[0m\n\x1b[7mabc", 3},
      {"日本\r\nabc", 4},
      {"x\n\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Width(c.text), c.width);
  }
  // The terminal measure sums lines and only skips escapes when asked to.
  EXPECT_EQ(TermWidth("ab\ncd"), 4);
  // ESC itself has no width, but "[31m" is counted as 4 characters, and "ab" makes 6.
  EXPECT_EQ(TermWidth("\x1b[31mab"), 6);
  // Here the escapes are skipped: 3 letters, a space and an emoji of 2 cells.
  EXPECT_EQ(StyledTermWidth("\x1b[31mКот\x1b[0m 🌿"), 6);
}

TEST(WidthTest, FirstClusterKeepsSequencesWhole) {
  LocaleGuard locale(false);
  // Sizes are bytes: two regional indicators take 4 + 4 = 8, and a carriage return with its
  // newline is one cluster. An escape is not recognised here, so "\x1b[0m" gives just the ESC
  // byte, and a caller has to step over escapes itself. Empty text gives size 0, which a loop that
  // advances by size must not run into.
  const struct {
    std::string text;
    std::size_t size;
    int width;
    int term_width;
  } cases[] = {
      {"ab", 1, 1, 1},
      {kFamily + "x", kFamily.size(), 2, 2},
      {"\U0001F1F7\U0001F1FA\U0001F1F7", 8, 2, 1},
      {"\r\nx", 2, 0, 0},
      {"\x1b[0m", 1, 0, 0},
      {"\u2764\uFE0Fx", 6, 2, 1},
      {"\xe2\x82"
       "a",
       1, 1, 1},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Cluster got = FirstCluster(c.text);
    EXPECT_EQ(got.size, c.size);
    EXPECT_EQ(got.width, c.width);
    EXPECT_EQ(got.term_width, c.term_width);
  }
}

TEST(WidthTest, TruncateTermCutsWholeClusters) {
  // The tail's width is taken off the limit first: "Кабинет" to 4 keeps 3 letters and "…". Under
  // ja the letters and the tail take 2 cells each, so one letter is left. Text that fits comes
  // back without a tail. The result can be narrower than the limit, because a wide character that
  // would cross it is dropped whole: "ab日本" to 4 gives "ab…".
  const struct {
    bool ja;
    std::string text;
    int max;
    std::string tail;
    std::string want;
  } cases[] = {
      {false, "Кабинет", 4, "…", "Каб…"},
      {false, "Кабинет", 7, "…", "Кабинет"},
      {false, "ab日本", 4, "…", "ab…"},
      {false, kFamily + "abc", 3, "…", kFamily + "…"},
      {false, "e\u0301e\u0301e\u0301", 2, "…", "e\u0301…"},
      {false, "日本語", 5, "", "日本"},  // a column cut without a tail
      {false, "abc", 0, "", ""},
      {true, "Кабинет", 4, "…", "К…"},  // both letters and the tail are 2 cells
  };
  for (const auto& c : cases) {
    // Must be in place before the call, as both the text and the tail are measured under this
    // locale.
    LocaleGuard locale(c.ja);
    SCOPED_TRACE(c.text + " to " + std::to_string(c.max));
    EXPECT_EQ(TruncateTerm(c.text, c.max, c.tail), c.want);
  }
}

TEST(WidthTest, OverflowEndIsWhereALineFirstGrowsPastTheLimit) {
  // The result is the byte offset just past the character that makes a line too wide: "hello" at 3
  // gives 4. Counting restarts at a newline, so in "ab\ncdef" it is the "f" that passes 3. Escapes
  // add bytes but no width: 5 + 3 = 8 for the red text.
  const struct {
    std::string text;
    int max;
    std::size_t end;
  } cases[] = {
      {"hello", 3, 4},           {"hello", 5, 5},          {"日本", 3, 6}, {"ab\ncdef", 3, 7},
      {"\x1b[31mabcd", 2, 8},    {"a\u2600\uFE0Fb", 2, 7},  // the FE0F that widens the pictograph
      {"ab#\uFE0F\u20E3", 3, 6}, {"e\u0301\u0301", 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " max " + std::to_string(c.max));
    const std::size_t end = WidthOverflowEnd(c.text, c.max);
    EXPECT_EQ(end, c.end);
    // An end equal to the size may also mean that nothing overflowed, as for "hello" at 5, so only
    // a shorter prefix is measured again.
    if (end < c.text.size()) {
      EXPECT_GT(Width(c.text.substr(0, end)), c.max);
    }
  }
}

TEST(WidthTest, EscapeLength) {
  // The result is 0 when the text does not start with ESC. An unfinished sequence counts as far as
  // it goes, so an unterminated title takes its whole 16 bytes. A byte that cannot belong to the
  // sequence is left out: after "\x1b[31" a Cyrillic letter ends it at 4.
  const struct {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"abc", 0},
      {"", 0},
      {"\x1b", 1},
      {"\x1b[0mx", 4},
      {"\x1b[?25lx", 6},
      {"\x1b[", 2},
      {"\x1b[31\xd0\x9a", 4},
      {"\x1b]0;title\x07x", 10},
      {"\x1b]0;title\x1b\\x", 11},
      {"\x1b]0;unterminated", 16},
      {"\x1b"
       "7x",
       2},
      {"\x1b(Bx", 3},
      {"\x1b\x01", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EscapeLength(c.text), c.length);
  }
}

TEST(WidthTest, DecodingTreatsEveryBadByteAsOneReplacement) {
  // The size tells a real U+FFFD, which is 3 bytes long, from a decoding failure, which reports
  // the same value with size 1. A caller that advances by size therefore resumes at the very next
  // byte.
  const struct {
    std::string text;
    char32_t value;
    int size;
  } decode[] = {
      {"a", 'a', 1},
      {"é", 0xE9, 2},
      {"€", 0x20AC, 3},
      {"😀", 0x1F600, 4},
      {"\xef\xbf\xbd", utf8::kReplacementChar, 3},
      {"\xff", utf8::kReplacementChar, 1},
      {"\xc0\xaf", utf8::kReplacementChar, 1},          // overlong
      {"\xed\xa0\x80", utf8::kReplacementChar, 1},      // surrogate
      {"\xf4\x90\x80\x80", utf8::kReplacementChar, 1},  // beyond U+10FFFF
      {"\xe2\x82", utf8::kReplacementChar, 1},          // truncated
      {"\xe2(\xac", utf8::kReplacementChar, 1},
  };
  for (const auto& c : decode) {
    SCOPED_TRACE(c.text);
    const utf8::Rune r = utf8::DecodeRune(c.text);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.size, c.size);
  }
  // A stray or cut-off byte at the end counts as a character of its own, so "a\xe2\x82" gives 2
  // and not 1. Empty text gives 0.
  const struct {
    std::string text;
    std::size_t start;
  } last[] = {
      {"", 0}, {"abc", 2}, {"aé", 1}, {"😀", 0}, {"a\xe2\x82", 2}, {"\xbf", 0}, {"€\xbf", 3},
  };
  for (const auto& c : last) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8::LastRuneStart(c.text), c.start);
  }
  std::string out;
  // A surrogate cannot be encoded in UTF-8, so it is appended as the replacement character.
  for (char32_t c : {U'a', U'й', U'€', U'🌿', char32_t{0xD800}}) utf8::AppendRune(out, c);
  EXPECT_EQ(out, "aй€🌿\uFFFD");
}

// The key decoder reads the same bytes with more detail: how much of a bad
// sequence still looked like a character, and whether more input could mend it.
TEST(WidthTest, DecodingASequenceTellsTruncatedFromInvalid) {
  // The truncated flag is set only if the text ends while the bytes so far still fit: "\xf0\x9f"
  // may yet be completed, but with "(" after it, it cannot. Size covers the bytes that fitted,
  // here 2, and is 1 when the second byte is already wrong.
  const struct {
    std::string text;
    std::size_t size;
    bool valid, truncated;
  } cases[] = {
      {"é", 2, true, false},          {"😀!", 4, true, false},
      {"\xe2\x82", 2, false, true},   {"\xf0\x9f", 2, false, true},
      {"\xe2(\xac", 1, false, false}, {"\xf0\x9f(", 2, false, false},
      {"\xff", 1, false, false},      {"\xed\xa0\x80", 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const utf8::Sequence q = utf8::DecodeSequence(c.text);
    EXPECT_EQ(q.size, c.size);
    EXPECT_EQ(q.valid, c.valid);
    EXPECT_EQ(q.truncated, c.truncated);
    // ValidLength gives 0 for both kinds of failure, so it cannot tell a sequence that needs more
    // input from a broken one.
    EXPECT_EQ(utf8::ValidLength(c.text), c.valid ? c.size : 0);
  }
}

TEST(WidthTest, SanitizeControlsNeutralisesC0C1AndDel) {
  // A C1 control is two bytes in UTF-8 but turns into one replacement, while invalid bytes are
  // replaced one by one. The string with a NUL needs an explicit length, since construction from a
  // plain literal would stop at the NUL.
  const struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"Фикус 🌿", "Фикус 🌿"},
      {"a\x1b[2Jb", "a\uFFFD[2Jb"},
      {"\t\n\r\x7f", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"x\xc2\x9b"
       "31m",
       "x\uFFFD31m"},  // C1 CSI
      {"\xc2\x80\xc2\x9f", "\uFFFD\uFFFD"},
      {"\xc2\xa0", "\xc2\xa0"},      // no-break space is text
      {"\xff\xc2", "\uFFFD\uFFFD"},  // invalid bytes, one replacement each
      {"a\x9b"
       "2Jb",
       "a\uFFFD2Jb"},              // a lone 8-bit CSI
      {"\xef\xbf\xbd", "\uFFFD"},  // an honest replacement character stays one
      {std::string("a\0b", 3), "a\uFFFDb"},
      // Bidi embeddings, overrides and isolates, but not their neighbours.
      {"\u202Aa\u202Eb\u2066c\u2069", "\uFFFDa\uFFFDb\uFFFDc\uFFFD"},
      {"\u2029\u202F\u2065\u206A", "\u2029\u202F\u2065\u206A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SanitizeControls(c.text), c.want);
  }
}

TEST(WidthTest, EastAsianLocaleNames) {
  // Either the language or the character set is enough: "en_US.EUC-JP" counts through its
  // encoding. Case does not matter. The language code is compared whole, so "jam_JM" is not taken
  // for "ja".
  const struct {
    const char* locale;
    bool east_asian;
  } cases[] = {
      {"ja_JP.UTF-8", true},
      {"zh_CN.GB18030", true},
      {"zh_TW.Big5", true},
      {"ko", true},
      {"JA_jp", true},
      {"en_US.EUC-JP", true},
      {"C.SJIS", true},
      {"x.Shift_JIS", true},
      {"C.UTF-8", false},
      {"ru_RU.UTF-8", false},
      {"POSIX", false},
      {"jam_JM.UTF-8", false},
      {"de_DE.UTF-8@euro", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(IsEastAsianLocale(c.locale), c.east_asian);
  }
}

// Restores the locale variables this test changes.
class LocaleEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // An unset variable is kept apart from an empty one, so that TearDown can remove it instead
      // of setting it to "".
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
    // Comes after the variables are back, so that later tests do not inherit a decision made from
    // this test's values.
    SetEastAsianAmbiguous(std::nullopt);
  }
  // A null argument unsets the variable, and "" sets it to empty. The decision is reset last,
  // because it is made once and would otherwise still reflect the earlier environment.
  static void Set(const char* all, const char* ctype, const char* lang) {
    const char* values[] = {all, ctype, lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(kNames[i], values[i], 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
    SetEastAsianAmbiguous(std::nullopt);
  }
  // Listed in order of precedence. Set and TearDown pair values with names by index, so the order
  // must match Set's parameters and saved_.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvTest, FirstNonEmptyVariableDecides) {
  // An empty LC_ALL is passed over, and LC_CTYPE decides.
  Set("", "ja_JP.UTF-8", "C.UTF-8");
  EXPECT_TRUE(EastAsianAmbiguous());
  EXPECT_EQ(TermWidth("…"), 2);

  // A non-empty LC_ALL wins even though LC_CTYPE names an East Asian locale.
  Set("C.UTF-8", "ja_JP.UTF-8", nullptr);
  EXPECT_FALSE(EastAsianAmbiguous());

  Set(nullptr, nullptr, "zh_CN.UTF-8");
  EXPECT_TRUE(EastAsianAmbiguous());

  // Decided once: a later change of the environment is not seen.
  setenv("LANG", "C.UTF-8", 1);
  EXPECT_TRUE(EastAsianAmbiguous());
}

}  // namespace
}  // namespace vesk::term

namespace vesk::term {
namespace {

TEST(ToLower, FoldsEveryScriptCharacterByCharacter) {
  // Characters without case pass through. An invalid byte becomes U+FFFD, so the result can be
  // longer than the input: "a\xff" grows from 2 bytes to 4.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Moscow", "moscow"},
      {"МОСКВА", "москва"},
      {"Ñandú ÄÖ", "ñandú äö"},
      {"東京 123", "東京 123"},
      {"", ""},
      {"a\xff", "a\uFFFD"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(ToLower(in), want) << in;
}

}  // namespace
}  // namespace vesk::term
