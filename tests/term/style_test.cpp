/*
 * Pins the exact bytes that a Style renders: colour parsing and reduction, escape sequences for a
 * given profile, and box layout with padding, borders, wrapping and cutting. Settings are chained
 * on Style values, and Render turns text plus a profile into finished lines. Two properties are
 * checked across varied inputs as well: a line must not leave a style open, and the lines of a
 * framed block must have equal width. The helpers split the output into lines and replay its
 * escapes to test this.
 */
#include "term/style.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/ansi.hpp"
#include "term/color.hpp"
#include "term/width.hpp"

namespace vesk::term {
namespace {

// Passing a profile to Render keeps an expectation independent of the active profile, which is
// shared between tests.
constexpr auto kTrue = ColorProfile::TrueColor;

// Splits at newlines and keeps empty pieces: "a\n" gives "a" and "", and empty text gives one
// empty line, so the count matches the rows on screen.
std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = s.find('\n', start);
    out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// No line may hand its style on to whatever the terminal draws next.
void expectEveryLineClosed(const std::string& rendered) {
  for (const std::string& line : lines(rendered)) {
    // The state starts fresh for each line, so a line is judged by its own escapes and cannot be
    // excused by a reset further down.
    ansi::SGRState state;
    for (std::size_t i = 0; i < line.size();) {
      // An escape is stepped over whole so that its parameter bytes are not taken for text.
      // EscapeLength gives at least 1 at an ESC, even an unfinished one, so the loop moves on.
      std::size_t n = line[i] == '\x1b' ? EscapeLength(std::string_view(line).substr(i)) : 1;
      if (line[i] == '\x1b') state.Apply(std::string_view(line).substr(i, n));
      i += n;
    }
    EXPECT_FALSE(state.Open()) << "open style at the end of: " << line;
  }
}

TEST(ColorTest, ParsesHexAndRejectsEverythingElse) {
  Color c("#a7c080");
  ASSERT_TRUE(c.IsSet());
  // The channels are the hex pairs in decimal: a7 is 10 * 16 + 7 = 167.
  EXPECT_EQ(c.R(), 167);
  EXPECT_EQ(c.G(), 192);
  EXPECT_EQ(c.B(), 128);
  EXPECT_EQ(c.Hex(), "#a7c080");
  // The short form doubles each digit, and Hex gives lower case whatever the input used.
  EXPECT_EQ(Color("#ABC").Hex(), "#aabbcc");
  // A missing '#', a wrong digit count, a non-hex digit or a colour name leaves the colour unset
  // instead of raising an error, and an unset colour has an empty Hex.
  for (const char* bad : {"", "a7c080", "#a7c08", "#a7c0800", "#gg0000", "red"}) {
    EXPECT_FALSE(Color(bad).IsSet()) << bad;
    EXPECT_EQ(Color(bad).Hex(), "") << bad;
  }
}

TEST(ColorTest, ReducedPalettesPickTheNearestEntry) {
  struct Case {
    const char* hex;
    int index256;
    int index16;
  };
  // In the 256-colour palette the cube index is 16 + 36r + 6g + b with steps 0, 95, 135, 175, 215
  // and 255. For #a7c080 the nearest steps are 175, 175 and 135, so 16 + 108 + 18 + 2 = 144. Greys
  // can also come from the ramp that starts at 232: #808080 is its entry 12, 8 + 120 = 128, hence
  // 244.
  const Case cases[] = {
      {"#000000", 16, 0},  {"#ffffff", 231, 15},
      {"#ff0000", 196, 9}, {"#808080", 244, 8},  // exact grey of the ramp
      {"#272e33", 236, 0},                       // dark surface: ramp beats cube
      {"#a7c080", 144, 3}, {"#e67e80", 174, 9},
      {"#83c092", 108, 6}, {"#d3c6aa", 187, 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ANSI256Index(Color(c.hex)), c.index256) << c.hex;
    EXPECT_EQ(ANSI16Index(Color(c.hex)), c.index16) << c.hex;
  }
}

TEST(StyleTest, EscapeOutputAtEachProfile) {
  const Style accent = Style().Foreground("#a7c080").Bold();
  const Style surface = Style().Foreground("#d3c6aa").Background("#272e33");
  struct Case {
    Style style;
    ColorProfile profile;
    std::string want;
  };
  // A lower profile changes how colours are written but keeps the attributes, so NoColor still
  // emits bold and leaves a colour-only style without escapes. In the 16-colour form indexes from
  // 8 up move to the bright codes: a red background is index 9, thus 100 + 1 = 101. Unset or
  // unparsable colours add no parameters.
  const Case cases[] = {
      {accent, ColorProfile::TrueColor, "\x1b[1;38;2;167;192;128mhi\x1b[0m"},
      {accent, ColorProfile::ANSI256, "\x1b[1;38;5;144mhi\x1b[0m"},
      {accent, ColorProfile::ANSI, "\x1b[1;33mhi\x1b[0m"},
      {accent, ColorProfile::NoColor, "\x1b[1mhi\x1b[0m"},
      {surface, ColorProfile::TrueColor, "\x1b[38;2;211;198;170;48;2;39;46;51mhi\x1b[0m"},
      {surface, ColorProfile::ANSI256, "\x1b[38;5;187;48;5;236mhi\x1b[0m"},
      {surface, ColorProfile::ANSI, "\x1b[37;40mhi\x1b[0m"},
      {surface, ColorProfile::NoColor, "hi"},
      {Style().Bold().Faint().Italic().Underline().Reverse(), kTrue, "\x1b[1;2;3;4;7mhi\x1b[0m"},
      {Style().Background("#ff0000"), ColorProfile::ANSI, "\x1b[101mhi\x1b[0m"},
      {Style(), kTrue, "hi"},
      {Style().Foreground("").Background("nonsense"), kTrue, "hi"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.style.Render("hi", c.profile), c.want) << ColorProfileName(c.profile);
  }
}

TEST(StyleTest, RenderUsesTheActiveProfile) {
  SetActiveColorProfile(ColorProfile::ANSI256);
  EXPECT_EQ(Style().Foreground("#ff0000").Render("x"), "\x1b[38;5;196mx\x1b[0m");
  // The change takes effect on the next Render, and it leaves TrueColor active when this test
  // ends.
  SetActiveColorProfile(ColorProfile::TrueColor);
  EXPECT_EQ(Style().Foreground("#ff0000").Render("x"), "\x1b[38;2;255;0;0mx\x1b[0m");
}

TEST(StyleTest, SettersReturnChangedCopies) {
  const Style base = Style().Foreground("#a7c080");
  const Style bold = base.Bold();
  EXPECT_FALSE(base.GetBold());
  EXPECT_TRUE(bold.GetBold());
  // Equality compares the settings, so switching bold off again gives a style equal to the one it
  // came from.
  EXPECT_EQ(bold.Bold(false), base);
  EXPECT_NE(base.Border(RoundedBorder()), base.Border(ThickBorder()));
}

// Layout without colours, so the shape is visible in the expectations.
TEST(StyleTest, LayoutOfPlainBlocks) {
  struct Case {
    const char* name;
    Style style;
    const char* text;
    const char* want;
  };
  // Width and Height include padding: Width(8) with one cell of padding on both sides leaves 6 for
  // text, so "aa bb cc" breaks after "bb". Height is a minimum and keeps taller text, while
  // MaxWidth cuts the finished block, right border included. An odd gap such as 5 - 2 = 3 gives 1
  // cell left and 2 right. Four padding values run top, right, bottom, left.
  const Case cases[] = {
      {"padding", Style().Padding(1, 2), "ab", "      \n  ab  \n      "},
      {"four paddings", Style().Padding(0, 1, 1, 3), "ab", "   ab \n      "},
      {"rounded border", Style().Border(RoundedBorder()), "ab", "╭──╮\n│ab│\n╰──╯"},
      {"thick border", Style().Border(ThickBorder()), "ab", "┏━━┓\n┃ab┃\n┗━━┛"},
      {"normal border", Style().Border(NormalBorder()), "ab", "┌──┐\n│ab│\n└──┘"},
      {"border around padding", Style().Border(RoundedBorder()).Padding(0, 1), "a\nbcd",
       "╭─────╮\n│ a   │\n│ bcd │\n╰─────╯"},
      {"lines filled to the widest", Style(), "a\nbbb", "a  \nbbb"},
      {"right aligned lines", Style().Align(Right), "a\nbbb", "  a\nbbb"},
      {"width fills on the right", Style().Width(6), "ab", "ab    "},
      {"width centred", Style().Width(6).Align(Center), "ab", "  ab  "},
      {"odd gap puts the extra cell right", Style().Width(5).Align(Center), "ab", " ab  "},
      {"width right aligned", Style().Width(6).Align(Right), "ab", "    ab"},
      {"width wraps words", Style().Width(5), "aa bb cc", "aa bb\ncc   "},
      {"width counts padding", Style().Width(8).Padding(0, 1), "aa bb cc", " aa bb  \n cc     "},
      {"long word is cut", Style().Width(4), "abcdefghij", "abcd\nefgh\nij  "},
      {"wide characters wrap whole", Style().Width(4), "日本語", "日本\n語  "},
      {"blank lines survive wrapping", Style().Width(3), "a\n\nb", "a  \n   \nb  "},
      {"height fills at the bottom", Style().Height(3), "a", "a\n \n "},
      {"height counts padding", Style().Height(4).Padding(1, 0), "a", " \na\n \n "},
      {"taller text is kept", Style().Height(1), "a\nb", "a\nb"},
      {"top margin outside the border", Style().MarginTop(1).Border(RoundedBorder()), "a",
       "   \n╭─╮\n│a│\n╰─╯"},
      {"max width cuts the finished block", Style().Border(RoundedBorder()).MaxWidth(3), "abcd",
       "╭──\n│ab\n╰──"},
      {"empty text with a border", Style().Border(RoundedBorder()), "", "╭╮\n││\n╰╯"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.style.Render(c.text, kTrue), c.want) << c.name;
  }
}

TEST(StyleTest, FourBorderColoursOnTheirSides) {
  // Border colours are given in the order top, right, bottom, left.
  const Style card = Style()
                         .Border(ThickBorder())
                         .BorderForeground("#a7c080", "#95b172", "#83c092", "#8fa18a")
                         .BorderBackground("#272e33");
  // It starts with a semicolon because foreground and background share one sequence, and this is
  // appended to the foreground parameters.
  const std::string bg = ";48;2;39;46;51m";
  // Corners belong to the top and bottom runs, so the side colours appear only on the middle row.
  // The "x" stays bare because a border background does not reach the content.
  const std::string want = "\x1b[38;2;167;192;128" + bg + "┏━┓\x1b[0m\n" + "\x1b[38;2;143;161;138" +
                           bg + "┃\x1b[0mx\x1b[38;2;149;177;114" + bg + "┃\x1b[0m\n" +
                           "\x1b[38;2;131;192;146" + bg + "┗━┛\x1b[0m";
  EXPECT_EQ(card.Render("x", kTrue), want);
}

TEST(StyleTest, PaddingCarriesOnlyTheBackground) {
  const std::string bg = "\x1b[48;2;39;46;51m";
  // Text and fill differ, so the fill is a run of its own without underline.
  const Style underlined = Style().Foreground("#d3c6aa").Background("#272e33").Underline().Width(4);
  // The two fill cells carry the background alone. With the text's own style they would show as
  // underlined blanks.
  EXPECT_EQ(underlined.Render("ab", kTrue),
            "\x1b[4;38;2;211;198;170;48;2;39;46;51mab\x1b[0m" + bg + "  \x1b[0m");
  // A background-only style is one run per line.
  EXPECT_EQ(Style().Background("#272e33").Padding(0, 1).Render("ab\nc", kTrue),
            bg + " ab \x1b[0m\n" + bg + " c  \x1b[0m");
}

TEST(StyleTest, InnerStyledPiecesKeepTheOuterBackground) {
  const std::string bg = "\x1b[48;2;39;46;51m";
  const std::string inner = Style().Foreground("#e67e80").Render("X", kTrue);
  // The reset that ends the inner piece also ends the outer background, so it has to be opened
  // again before "b". Before "X" it is still in force, and only the foreground is added.
  EXPECT_EQ(Style().Background("#272e33").Render("a" + inner + "b", kTrue),
            bg + "a\x1b[38;2;230;126;128mX\x1b[0m" + bg + "b\x1b[0m");
}

TEST(StyleTest, WrappedStylesReopenOnTheNextLine) {
  const std::string red = "\x1b[31m";
  // The space at the break is dropped. Red is closed before the newline and opened again for "cc",
  // and the 3 fill cells come after the reset, so they stay unstyled.
  EXPECT_EQ(Style().Width(5).Render(red + "aa bb cc\x1b[0m", kTrue),
            red + "aa bb\x1b[0m\n" + red + "cc\x1b[0m   ");
}

TEST(StyleTest, NoLineIsLeftOpen) {
  const std::string unclosed = "\x1b[31mab";  // as left by cutting a styled text
  const Style styles[] = {
      Style(),
      Style().Width(4),
      Style().Background("#272e33").Width(5).Padding(0, 1),
      Style().Foreground("#a7c080").Border(RoundedBorder()).BorderForeground("#414b50"),
      Style().Bold().MaxWidth(2),
  };
  for (const Style& style : styles) {
    // The second line opens bold and does not close it either, so both the end of a line and the
    // end of the text are covered, with and without wrapping or cutting.
    std::string out = style.Render(unclosed + "\ncd\x1b[1m ef gh ij", kTrue);
    expectEveryLineClosed(out);
  }
  // The missing reset goes in before the fill, so the two blanks do not take the text's colour.
  EXPECT_EQ(Style().Width(4).Render(unclosed, kTrue), unclosed + "\x1b[0m  ");
}

TEST(StyleTest, EveryLineHasTheBlockWidth) {
  const Style frame = Style()
                          .Border(RoundedBorder())
                          .BorderForeground("#414b50")
                          .BorderBackground("#272e33")
                          .Background("#272e33")
                          .Padding(1, 2);
  // The first line is rendered with the active profile, but its escapes have no width, so the sums
  // below hold under whichever profile is set.
  const std::string text =
      Style().Foreground("#a7c080").Render("🌿 Monstera") + "\nx\n日本語 and more";
  const std::string out = frame.Render(text, kTrue);
  // The widest line is "日本語 and more" with 6 + 9 = 15 cells. Padding adds 4 and the border 2.
  for (const std::string& line : lines(out)) EXPECT_EQ(Width(line), 15 + 6) << line;
  // Three text lines, plus two rows of padding and two of border.
  EXPECT_EQ(lines(out).size(), 3u + 4u);
}

}  // namespace
}  // namespace vesk::term
