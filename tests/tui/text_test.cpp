/*
 * Pins down how the text helpers measure, cut, wrap and style strings by terminal cells instead of
 * bytes or characters. Tables of input, width and expected text cover the fixed cases, and
 * truncation is also compared with a slow reference on pseudo-random strings. Widths depend on a
 * process-wide setting for East Asian ambiguous characters, so the tests share a fixture that
 * switches it off first and drops the override at the end. One test turns it on to show that
 * Cyrillic letters and the ellipsis then take two cells.
 */
#include "tui/text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "term/style.hpp"
#include "term/width.hpp"

namespace vesk::tui {
namespace {

// Three emoji held together by zero-width joiners: one unit two cells wide, which must be kept or
// dropped whole.
const std::string kFamily = "\U0001F469\u200D\U0001F469\u200D\U0001F467";

// Every case here is measured without East Asian ambiguous widths unless it
// says otherwise.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { term::SetEastAsianAmbiguous(false); }
  void TearDown() override { term::SetEastAsianAmbiguous(std::nullopt); }
};

struct CutCase {
  std::string text;
  int width;
  std::string want;
};

TEST_F(TextTest, TruncateWidth) {
  // The ellipsis counts towards the limit: at 8, "Hello, " takes 7 cells and "…" the last. With
  // wide characters the result may fall short: at 4, one plant and the ellipsis make 3 cells, a
  // second plant would make 5.
  const CutCase cases[] = {
      {"Hello, world", 8, "Hello, …"},
      {"Hi", 2, "Hi"},
      {"Hello", 1, "…"},
      {"Hello", 0, ""},
      {"Hello", -3, ""},
      {"🌿🌿🌿", 4, "🌿…"},  // never wider than the limit
      {"🌿🌿🌿", 5, "🌿🌿…"},
      {"Фикус лировидный", 9, "Фикус ли…"},
      {"ab" + kFamily + "cd", 4, "ab…"},  // no half of a ZWJ sequence survives
      {"a\u2600\uFE0Fb", 2, "a…"},
      {"ab\xff"
       "cd",
       4, "ab\xff…"},
      // Escapes are cut like text: the closing reset goes.
      {"\x1b[1mHello\x1b[0m", 3, "\x1b[1mHe…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.width));
    const std::string got = truncateWidth(c.text, c.width);
    EXPECT_EQ(got, c.want);
    EXPECT_LE(term::Width(got), std::max(c.width, 0));
  }
}

// The cut starts where the text first overflows instead of at its end; it
// must give what removing characters one by one from the end gives.
TEST_F(TextTest, TruncateWidthMatchesCuttingFromTheEnd) {
  // Drops one code point at a time and measures the text together with the ellipsis each time.
  // Adding up separate widths would not do, since neighbours can merge into one unit: U+0600, for
  // example, joins the character after it.
  const auto reference = [](std::string s, int max) {
    if (max <= 0) return std::string();
    if (term::Width(s) <= max) return s;
    if (max == 1) return std::string(kEllipsis);
    while (!s.empty()) {
      s.resize(utf8::LastRuneStart(s));
      if (term::Width(s + std::string(kEllipsis)) <= max) return s + std::string(kEllipsis);
    }
    return std::string(kEllipsis);
  };
  const std::string pieces[] = {"a",
                                "bc ",
                                "Ж",
                                "日",
                                "🌿",
                                "\u2600\uFE0F",
                                kFamily,
                                "e\u0301",
                                "\U0001F1F7",
                                "\x1b[31m",
                                "\x1b]8;;x\x07",
                                "\xe2\x82",
                                "\xff",
                                "\n",
                                "\u0600",
                                "#\uFE0F"};
  unsigned seed = 7;
  for (int n = 0; n < 400; ++n) {
    std::string text;
    const int count = 1 + n % 9;
    for (int k = 0; k < count; ++k) {
      // A fixed seed and wrapping unsigned arithmetic give the same texts on each run. The upper
      // bits pick the piece because the lowest four bits of this generator repeat every 16 steps,
      // and there are 16 pieces.
      seed = seed * 1103515245u + 12345u;
      text += pieces[(seed >> 16) % std::size(pieces)];
    }
    for (int max = 0; max <= 8; ++max) {
      ASSERT_EQ(truncateWidth(text, max), reference(text, max)) << text << " to " << max;
    }
  }
}

TEST_F(TextTest, WrapWidth) {
  // Words wider than the limit are broken, and their last piece stays open for more: "abcdef g" at
  // 4 leaves "ef", which still has room for " g". A width of 0 turns wrapping off.
  const CutCase cases[] = {
      {"aa bb cc", 5, "aa bb\ncc"},
      {"abcdefghij", 4, "abcd\nefgh\nij"},
      {"a  b", 10, "a  b"},                  // fits: spacing untouched
      {"  a   bb   ccc  ", 4, "a bb\nccc"},  // wrapped: runs of spaces go
      {"aa bb cc", 0, "aa bb cc"},
      {"ab cdefghij", 4, "ab\ncdef\nghij"},
      {"abcdef g", 4, "abcd\nef g"},  // the last piece takes the next word
      {"Полить завтра утром", 8, "Полить\nзавтра\nутром"},
      {"日本語テキスト", 5, "日本\n語テ\nキス\nト"},
      {"5\u00A0дней и ещё", 6, "5\u00A0дней\nи ещё"},  // no break at a no-break space
      {"\xff\xff\xff", 2, "\uFFFD\uFFFD\n\uFFFD"},
      {"a\tb\u3000c", 2, "a\nb\nc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.width));
    EXPECT_EQ(wrapWidth(c.text, c.width), c.want);
  }
}

TEST_F(TextTest, BreakLongWord) {
  // An empty word still gives one empty piece. Pieces joined together need not equal the input
  // bytes, since an invalid byte comes back as U+FFFD.
  const struct {
    std::string word;
    int width;
    std::vector<std::string> want;
  } cases[] = {
      {"", 3, {""}},
      {"abcdefg", 3, {"abc", "def", "g"}},
      {"日本", 1, {"日", "本"}},  // a character wider than the width stands alone
      {"e\u0301e\u0301", 1, {"e\u0301", "e\u0301"}},
      {kFamily + "x", 2, {kFamily, "x"}},
      {"a\xff"
       "b",
       2,
       {"a\uFFFD", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(breakLongWord(c.word, c.width), c.want);
  }
}

TEST_F(TextTest, WrapBlockKeepsEmptyLines) {
  EXPECT_EQ(wrapBlock("x\n\ny", 3), "x\n\ny");
  EXPECT_EQ(wrapBlock("aa bb\n\ncc dd\n", 2), "aa\nbb\n\ncc\ndd\n");
  EXPECT_EQ(wrapBlock("", 3), "");
}

TEST_F(TextTest, StyleWrappedMaxCutsAndStylesEachLine) {
  const term::Style s = term::Style().Bold();
  // Guards the comparisons below: if rendering added no escapes, styled and unstyled lines would
  // look the same.
  ASSERT_NE(s.Render("x"), "x");
  const auto styled = [&](std::vector<std::string> lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out += "\n";
      if (!lines[i].empty()) out += s.Render(lines[i]);
    }
    return out;
  };
  // The third argument limits the lines, and 0 means no limit. The ellipsis appears just when text
  // was dropped: "three" is followed by "four", so it becomes "three…", 6 of 7 cells.
  EXPECT_EQ(styleWrappedMax("one two three four", 7, 2, s), styled({"one two", "three…"}));
  EXPECT_EQ(styleWrappedMax("one two three four", 7, 0, s), styled({"one two", "three", "four"}));
  // A full last line is cut further so that the ellipsis fits.
  EXPECT_EQ(styleWrappedMax("abcde fghij klm", 5, 1, s), styled({"abcd…"}));
  EXPECT_EQ(styleWrappedMax("ab\n\ncd", 5, 3, s), styled({"ab", "", "cd"}));
  EXPECT_EQ(styleWrappedMax("ab cd", 5, 1, s), styled({"ab cd"}));
}

TEST_F(TextTest, ClampBlockCutsLinesButKeepsTheirNumber) {
  EXPECT_EQ(clampBlock("Hello, world\n\nab\n", 8), "Hello, …\n\nab\n");
  EXPECT_EQ(clampBlock("\n", 3), "\n");
  EXPECT_EQ(clampBlock("日本語\nx", 3), "日…\nx");
}

TEST_F(TextTest, TruncateTerm) {
  const CutCase cases[] = {
      {"Кабинет", 4, "Каб…"}, {"Кабинет", 7, "Кабинет"}, {"Кабинет", 1, "…"},
      {"Кабинет", 0, ""},     {"日本語", 4, "日…"},      {"e\u0301tude", 3, "e\u0301t…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.width));
    EXPECT_EQ(truncateTerm(c.text, c.width), c.want);
  }
}

TEST_F(TextTest, TerminalFamilyFollowsTheLocale) {
  EXPECT_EQ(styledTermWidth("\x1b[31mКот\x1b[0m"), 3);
  term::SetEastAsianAmbiguous(true);
  // From here each Cyrillic letter takes 2 cells. At 5, "К" and the ellipsis make 4, and another
  // letter would make 6. At 1 the ellipsis is returned even though it is wider than the limit.
  EXPECT_EQ(styledTermWidth("\x1b[31mКот\x1b[0m"), 6);
  EXPECT_EQ(truncateTerm("Кабинет", 5), "К…");  // the ellipsis is 2 cells too
  EXPECT_EQ(truncateTerm("Кабинет", 1), "…");
  EXPECT_EQ(wrapBlockTerm("Кот Пёс", 6), "Кот\nПёс");
}

TEST_F(TextTest, WrapBlockTerm) {
  // Unlike wrapWidth, a word that is too long is cut with an ellipsis, not broken over several
  // lines.
  const CutCase cases[] = {
      {"a verylongword b", 5, "a\nvery…\nb"},
      {"one\ntwo three", 7, "one two\nthree"},  // line breaks are spaces
      {"a\nb", 5, "a\nb"},                      // fits: unchanged
      {"Удалить растение Фикус?", 10, "Удалить\nрастение\nФикус?"},
      {"aa bb", 0, "aa bb"},
      {"  aa   bb  ", 2, "aa\nbb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " to " + std::to_string(c.width));
    EXPECT_EQ(wrapBlockTerm(c.text, c.width), c.want);
  }
}

TEST_F(TextTest, TrimLastRune) {
  // The width is not used here. A truncated sequence loses one byte at a time, so "a\xe2\x82"
  // keeps its \xe2.
  const CutCase cases[] = {
      {"", 0, ""},  {"abc", 0, "ab"},          {"аб", 0, "а"},
      {"🌿", 0, ""}, {"a\xe2\x82", 0, "a\xe2"}, {"x\xff", 0, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trimLastRune(c.text), c.want);
  }
}

}  // namespace
}  // namespace vesk::tui
