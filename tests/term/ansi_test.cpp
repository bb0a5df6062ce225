/*
 * Pins how text carrying terminal escapes is stripped, measured, cut, truncated and wrapped, with
 * widths counted in terminal cells instead of bytes. The tests compare exact strings, escapes
 * included, so a missing or extra reset fails. The slicing results share one rule: a piece that
 * starts inside a style replays it, and a piece that ends inside one closes it. That is what lets
 * pieces be joined without colour leaking from one into the next, as the splice test does.
 */
#include "term/ansi.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/style.hpp"

namespace vesk::term::ansi {
namespace {

const std::string kRed = "\x1b[31m";
const std::string kGreen = "\x1b[32m";
const std::string kOff = "\x1b[0m";

// A wide character counts as two cells, a link's address counts as none, and text with a newline
// is as wide as its widest line: "ab" over "cdef" gives 4, not 6.
TEST(AnsiTest, StripAndWidthIgnoreEscapes) {
  struct Case {
    std::string in;
    std::string plain;
    int width;
  };
  const Case cases[] = {
      {"plain", "plain", 5},
      {kRed + "ab" + kOff + "日", "ab日", 4},
      {"\x1b]8;;http://example.test\x1b\\link\x1b]8;;\x1b\\", "link", 4},
      {"\x1b[38;2;1;2;3;48;5;200mx\x1b[m", "x", 1},
      {"a\x1b", "a", 1},  // a lone ESC at the end is dropped, not printed
      {"ab\n" + kGreen + "cdef" + kOff, "ab\ncdef", 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Strip(c.in), c.plain) << c.in;
    EXPECT_EQ(Width(c.in), c.width) << c.in;
  }
}

// The range is in cells, left included and right excluded, and edges outside the line are clamped.
// In line, cells 0-1 are red, 2-3 plain and 4-5 green, so 2 to 4 yields "cd" with no escapes at
// all.
TEST(AnsiTest, CutKeepsTheStylesInForce) {
  const std::string line = kRed + "ab" + kOff + "cd" + kGreen + "ef" + kOff;
  const std::string layered = "\x1b[1m" + kRed + "ab\x1b[0;4mcd";
  struct Case {
    std::string in;
    int left, right;
    std::string want;
  };
  const Case cases[] = {
      {line, 0, 2, kRed + "ab" + kOff},
      {line, 1, 5, kRed + "b" + kOff + "cd" + kGreen + "e" + kOff},
      {line, 2, 4, "cd"},
      {line, 4, 10, kGreen + "ef" + kOff},
      {line, 3, 3, ""},
      {line, 10, 20, ""},
      {line, -5, 1, kRed + "a" + kOff},
      // Everything since the last reset is replayed; a reset-then-set starts afresh.
      {layered, 1, 3, "\x1b[1m" + kRed + "b\x1b[0;4mc" + kOff},
      {layered, 2, 4, "\x1b[0;4mcd" + kOff},
      // A wide character across an edge leaves spaces for its cells inside.
      {"a日b", 0, 2, "a "},
      {"a日b", 2, 4, " b"},
      {kRed + "日" + kOff, 1, 2, kRed + " " + kOff},
      {"e\xcc\x81x", 0, 1, "e\xcc\x81"},  // combining accent stays with its letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cut(c.in, c.left, c.right), c.want)
        << c.in << " [" << c.left << "," << c.right << ")";
  }
}

TEST(AnsiTest, SplicedLineKeepsColoursOnBothSides) {
  const std::string base =
      Style().Foreground("#dbbc7f").Render("aaaaaaaaaa", ColorProfile::TrueColor);
  const std::string dialog = Style().Background("#272e33").Render("XX", ColorProfile::TrueColor);
  // The two-cell dialog replaces cells 4 and 5, so 4 + 2 + 4 keeps the line at 10.
  const std::string spliced = Cut(base, 0, 4) + dialog + Cut(base, 6, 10);
  const std::string yellow = "\x1b[38;2;219;188;127m";
  EXPECT_EQ(spliced, yellow + "aaaa" + kOff + dialog + yellow + "aaaa" + kOff);
  EXPECT_EQ(Width(spliced), 10);
}

// The tail counts towards the width and stays inside the style it interrupts. For "日本語" at 4,
// three cells remain for text; the second character would need a fourth, so the result is only
// three cells wide.
TEST(AnsiTest, TruncateEndsWithTheTail) {
  struct Case {
    std::string in;
    int width;
    std::string want;
  };
  const Case cases[] = {
      {"hello world", 8, "hello w…"},
      {"hello", 5, "hello"},
      {kRed + "hello world" + kOff, 8, kRed + "hello w…" + kOff},
      {kRed + "hello" + kOff + " world", 3, kRed + "he…" + kOff},
      {"日本語", 4, "日…"},  // the wide character does not fit and is dropped whole
      {"hello", 1, "…"},
      {"hello", 0, ""},
      {"hello", -2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Truncate(c.in, c.width, "…"), c.want) << c.in << " to " << c.width;
  }
  // A tail wider than the limit is itself cut.
  EXPECT_EQ(Truncate("abcdef", 2, "..."), "..");
}

// A long word first moves to a new line and is cut only if it still does not fit: "ab cdefgh" at 4
// gives "ab", "cdef", "gh". Styled lines each close and reopen their colour.
TEST(AnsiTest, WrapLineBreaksAtSpacesAndCutsLongWords) {
  struct Case {
    std::string in;
    int width;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"aa bb cc", 5, {"aa bb", "cc"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a  b", 10, {"a  b"}},              // fits: spacing untouched
      {"a    b cc", 3, {"a", "b", "cc"}},  // runs of spaces at a break go away
      {"   abc def", 5, {"abc", "def"}},   // indentation that cannot fit is dropped
      {"ab cdefgh", 4, {"ab", "cdef", "gh"}},
      {"🌿🌿🌿", 4, {"🌿🌿", "🌿"}},
      {kRed + "aa bb cc" + kOff, 5, {kRed + "aa bb" + kOff, kRed + "cc" + kOff}},
      {"aa " + kRed + "bb" + kOff + " cc", 5, {"aa " + kRed + "bb" + kOff, "cc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapLine(c.in, c.width), c.want) << c.in << " at " << c.width;
  }
}

}  // namespace
}  // namespace vesk::term::ansi
