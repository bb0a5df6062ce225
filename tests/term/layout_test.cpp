/*
 * Checks how blocks of styled text are measured, placed in a larger area and joined side by side
 * or stacked, by comparing complete output strings byte for byte. Escape sequences take no cells
 * in these measures, so styled and plain blocks line up alike. The fixture sets the active colour
 * profile first, because Render without a profile argument and the background given to Place are
 * expected here as 24-bit sequences.
 */
#include "term/layout.hpp"

#include <gtest/gtest.h>

#include <string>

#include "term/style.hpp"

namespace vesk::term {
namespace {

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { SetActiveColorProfile(ColorProfile::TrueColor); }
};

TEST_F(LayoutTest, BlockSize) {
  // The widest line decides: "cdef" gives 4 and its two escapes add nothing.
  EXPECT_EQ(BlockWidth("ab\n\x1b[31mcdef\x1b[0m"), 4);
  EXPECT_EQ(BlockHeight("ab\n\x1b[31mcdef\x1b[0m"), 2);
  EXPECT_EQ(BlockWidth(""), 0);
  // Height is the number of newlines plus one, so empty text is one line and "a\n" is two.
  EXPECT_EQ(BlockHeight(""), 1);
  EXPECT_EQ(BlockHeight("a\n"), 2);
}

TEST_F(LayoutTest, PlaceInPlainArea) {
  struct Case {
    const char* name;
    int width, height;
    Position h, v;
    const char* block;
    const char* want;
  };
  // In the uneven case a gap of 4 - 1 = 3 cells splits into 1 before and 2 after, on both axes.
  const Case cases[] = {
      {"centred", 5, 3, Center, Center, "x", "     \n  x  \n     "},
      {"bottom right, block stays rectangular", 4, 3, Right, Bottom, "a\nbb", "    \n  a \n  bb"},
      {"top left", 3, 2, Left, Top, "a", "a  \n   "},
      {"uneven gaps round down before", 4, 4, Center, Center, "x", "    \n x  \n    \n    "},
      {"area smaller than block grows", 2, 1, Center, Center, "abc\nd", "abc\nd  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Place(c.width, c.height, c.h, c.v, c.block), c.want) << c.name;
  }
}

TEST_F(LayoutTest, PlaceWhitespaceTakesTheBackground) {
  const std::string bg = "\x1b[48;2;24;28;31m";
  EXPECT_EQ(Place(3, 2, Left, Top, "x", "#181c1f"), "x" + bg + "  \x1b[0m\n" + bg + "   \x1b[0m");
  // A line that leaves its style open is closed before the whitespace.
  EXPECT_EQ(Place(2, 1, Left, Top, "\x1b[31mx", "#181c1f"), "\x1b[31mx\x1b[0m" + bg + " \x1b[0m");
}

TEST_F(LayoutTest, BlockThatFillsTheAreaIsUnchanged) {
  const std::string block =
      Style().Foreground("#d3c6aa").Background("#272e33").Width(6).Render("abc\ndef\nghi");
  EXPECT_EQ(Place(6, 3, Center, Center, block, "#181c1f"), block);
}

TEST_F(LayoutTest, JoinHorizontalAlignsAtTheTop) {
  EXPECT_EQ(JoinHorizontal({"a\nb\nc", "XX", "yyy\nz"}), "aXXyyy\nb  z  \nc     ");
  const std::string left = Style().Border(RoundedBorder()).Render("ab");
  const std::string right = Style().Border(ThickBorder()).Foreground("#a7c080").Render("c\nd");
  const std::string joined = JoinHorizontal({left, " ", right});
  // The borders add 2 cells, so "ab" becomes 4 wide and "c" 3, with the separator between them.
  EXPECT_EQ(BlockWidth(joined), 4 + 1 + 3);
  EXPECT_EQ(BlockHeight(joined), 4);
  // The left block is one row shorter, so its last row is 4 blanks, followed by the separator.
  EXPECT_EQ(joined.substr(joined.rfind('\n') + 1), "     ┗━┛");
}

TEST_F(LayoutTest, JoinVerticalAlignsAtTheLeft) {
  EXPECT_EQ(JoinVertical({"ab", "c\nddd"}), "ab \nc  \nddd");
  EXPECT_EQ(JoinVertical({"\x1b[31mab\x1b[0m", "c"}), "\x1b[31mab\x1b[0m\nc ");
}

}  // namespace
}  // namespace vesk::term
