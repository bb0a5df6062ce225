/*
 * Checks that the theme's styles follow the detected colour profile and the transparent mode, and
 * that the moisture helpers turn a percentage into the right colour, bar and text. The theme is
 * process-wide: a fake detector is installed, InitTerminalDisplay asks it for the profile,
 * ApplyTransparentMode sets the mode, and styles() and the single-style accessors then reflect
 * both. The fixture drives these steps and restores the start state, so a test that changes the
 * theme has to use it. The tests of plain moisture values pass in what they need and run without
 * it.
 */
#include "tui/theme.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "term/colorprofile.hpp"
#include "tui/styles.hpp"

namespace vesk::tui {
namespace {

using term::ColorProfile;

// Comparisons with NaN are false, so it falls through range checks that catch other bad values;
// the moisture helpers have to treat it as 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Pins the terminal's profile and puts the process-wide theme back to its
// start state afterwards, so other tests see the defaults.
class ThemeTest : public ::testing::Test {
 protected:
  // The detector must be in place before InitTerminalDisplay, which calls it. It holds the profile
  // by value because it stays installed after this function has returned.
  void Display(ColorProfile profile, bool transparent) {
    term::SetColorProfileDetector([profile](int) { return profile; });
    InitTerminalDisplay();
    ApplyTransparentMode(transparent);
  }

  void TearDown() override {
    // Replaces the test's detector first, since that one may refer to local variables that are
    // gone by now. The fake true-colour detector is removed last, so that InitTerminalDisplay does
    // not depend on the terminal the tests run in.
    term::SetColorProfileDetector([](int) { return ColorProfile::TrueColor; });
    InitTerminalDisplay();
    ApplyTransparentMode(false);
    term::SetColorProfileDetector({});
  }
};

using StyleField = term::Style Styles::*;
// Member pointers let one loop read each style from whatever styles() currently holds. A style
// added to Styles is not covered until it is listed here, and the name matters too: the checks
// below pick out exceptions by it.
const std::pair<const char*, StyleField> kAllStyles[] = {
    {"appStyle", &Styles::appStyle},
    {"frameStyle", &Styles::frameStyle},
    {"headerWeatherStyle", &Styles::headerWeatherStyle},
    {"tabActiveStyle", &Styles::tabActiveStyle},
    {"tabInactiveStyle", &Styles::tabInactiveStyle},
    {"optionActiveStyle", &Styles::optionActiveStyle},
    {"optionInactiveStyle", &Styles::optionInactiveStyle},
    {"panelStyle", &Styles::panelStyle},
    {"modalStyle", &Styles::modalStyle},
    {"backupModalStyle", &Styles::backupModalStyle},
    {"backdropStyle", &Styles::backdropStyle},
    {"titleStyle", &Styles::titleStyle},
    {"footerKeyStyle", &Styles::footerKeyStyle},
    {"footerLabelStyle", &Styles::footerLabelStyle},
    {"footerSeparatorStyle", &Styles::footerSeparatorStyle},
    {"formFocusStyle", &Styles::formFocusStyle},
    {"textStyle", &Styles::textStyle},
    {"mutedStyle", &Styles::mutedStyle},
    {"taskOpenMarkStyle", &Styles::taskOpenMarkStyle},
    {"taskDoneMarkStyle", &Styles::taskDoneMarkStyle},
    {"selectedRowStyle", &Styles::selectedRowStyle},
    {"selectedMutedRowStyle", &Styles::selectedMutedRowStyle},
    {"dangerStyle", &Styles::dangerStyle},
    {"detailTextStyle", &Styles::detailTextStyle},
    {"statusStyle", &Styles::statusStyle},
    {"scrollHintStyle", &Styles::scrollHintStyle},
    {"scrollArrowStyle", &Styles::scrollArrowStyle},
    {"cardSelectedStyle", &Styles::cardSelectedStyle},
    {"cardSelectedUrgentStyle", &Styles::cardSelectedUrgentStyle},
    {"cardStyle", &Styles::cardStyle},
    {"cardUrgentStyle", &Styles::cardUrgentStyle},
    {"tableHeaderStyle", &Styles::tableHeaderStyle},
    {"calDayStyle", &Styles::calDayStyle},
    {"calBlankStyle", &Styles::calBlankStyle},
    {"calDueStyle", &Styles::calDueStyle},
    {"calUrgentStyle", &Styles::calUrgentStyle},
    {"calTodayStyle", &Styles::calTodayStyle},
    {"calSelectedStyle", &Styles::calSelectedStyle},
    {"calSelectedBlurStyle", &Styles::calSelectedBlurStyle},
};

bool isModal(const char* name) {
  // Converted to std::string because == on two char pointers would compare addresses, not text.
  return std::string(name) == "modalStyle" || std::string(name) == "backupModalStyle";
}

// Every named style and every on-the-spot style, under each of the four
// situations: only a true-colour terminal outside transparent mode is
// painted, and dialogs are opaque whatever the policy.
TEST_F(ThemeTest, BackgroundsFollowThePolicy) {
  const struct {
    const char* name;
    ColorProfile profile;
    bool transparent;
    bool painted;
  } cases[] = {
      {"true colour", ColorProfile::TrueColor, false, true},
      {"transparent", ColorProfile::TrueColor, true, false},
      {"256 colours", ColorProfile::ANSI256, false, false},
      {"no colour", ColorProfile::NoColor, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Display(c.profile, c.transparent);
    EXPECT_EQ(skipBackgrounds(), !c.painted);

    for (const auto& [name, field] : kAllStyles) {
      const term::Style& s = styles().*field;
      const bool wantBg = c.painted || isModal(name);
      EXPECT_EQ(s.GetBackground().IsSet(), wantBg) << name;
      // A border has a background of its own. It has to follow the same policy, or the frame would
      // stand out from the area it encloses.
      if (s.GetBorder()) {
        EXPECT_EQ(s.GetBorderBackground().IsSet(), wantBg) << name;
      }
      // Text colours stay whatever the policy.
      if (std::string(name) != "calBlankStyle" && !s.GetBorder()) {
        EXPECT_TRUE(s.GetForeground().IsSet()) << name;
      }
    }

    const term::Color want = c.painted ? term::Color(palette::surface) : term::Color();
    EXPECT_EQ(fillStyle().GetBackground(), want);
    // Compares the whole style, so fillStyle() may carry nothing besides the background. When
    // nothing is painted it must equal an empty style.
    EXPECT_EQ(fillStyle(), term::Style{}.Background(want));
    EXPECT_EQ(cardNameStyle(true).GetBackground(), want);
    EXPECT_EQ(cardLocationStyle(false).GetBackground(), want);
    EXPECT_EQ(modalFillStyle().GetBackground(), term::Color(palette::surface));
    EXPECT_EQ(backdropStyle().GetForeground(), term::Color(palette::muted));
  }
}

// The highlight styles cannot rely on a background when none is painted, so
// they switch to attributes.
TEST_F(ThemeTest, HighlightsUseAttributesWithoutBackgrounds) {
  struct Look {
    const char* bg;  // "" for none
    const char* fg;
    bool bold, underline, reverse;
  };
  // Without backgrounds the text colour stays and attributes carry the highlight. calSelected is
  // the exception: its painted background #83c092 becomes the text colour and reverse video swaps
  // it back behind the text. Due and urgent days are both just bold then, so their colour alone
  // tells them apart.
  const struct {
    StyleField field;
    const char* name;
    Look painted, plain;
  } cases[] = {
      {&Styles::selectedRowStyle,
       "selectedRow",
       {"#343f44", "#d3c6aa", false, false, false},
       {"", "#d3c6aa", true, true, false}},
      {&Styles::selectedMutedRowStyle,
       "selectedMutedRow",
       {"#343f44", "#7c8377", false, false, false},
       {"", "#7c8377", false, true, false}},
      {&Styles::calDueStyle,
       "calDue",
       {"#2d3a30", "#a7c080", false, false, false},
       {"", "#a7c080", true, false, false}},
      {&Styles::calUrgentStyle,
       "calUrgent",
       {"#3a2d2d", "#dbbc7f", true, false, false},
       {"", "#dbbc7f", true, false, false}},
      {&Styles::calTodayStyle,
       "calToday",
       {"#2d353b", "#a7c080", true, false, false},
       {"", "#a7c080", true, true, false}},
      {&Styles::calSelectedStyle,
       "calSelected",
       {"#83c092", "#272e33", true, false, false},
       {"", "#83c092", true, false, true}},
      {&Styles::calSelectedBlurStyle,
       "calSelectedBlur",
       {"#3a4a42", "#d3c6aa", true, false, false},
       {"", "#d3c6aa", true, true, false}},
  };
  for (bool transparent : {false, true}) {
    // True colour in both rounds, so the transparent mode alone decides which look applies.
    Display(ColorProfile::TrueColor, transparent);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (transparent ? " plain" : " painted"));
      const Look& want = transparent ? c.plain : c.painted;
      const term::Style& s = styles().*c.field;
      EXPECT_EQ(s.GetBackground(), term::Color(want.bg));
      EXPECT_EQ(s.GetForeground(), term::Color(want.fg));
      EXPECT_EQ(s.GetBold(), want.bold);
      EXPECT_EQ(s.GetUnderline(), want.underline);
      EXPECT_EQ(s.GetReverse(), want.reverse);
    }
  }
}

TEST_F(ThemeTest, InitTerminalDisplayDetectsTheOutputAndSetsTheActiveProfile) {
  for (ColorProfile profile :
       {ColorProfile::ANSI, ColorProfile::NoColor, ColorProfile::TrueColor}) {
    // Starts at a value no caller passes, so a detector that is never asked is noticed.
    int askedFd = -1;
    term::SetColorProfileDetector([&](int fd) {
      askedFd = fd;
      return profile;
    });
    InitTerminalDisplay(7);
    EXPECT_EQ(askedFd, 7);
    EXPECT_EQ(term::ActiveColorProfile(), profile);
    EXPECT_EQ(trueColorDisplay(), profile == ColorProfile::TrueColor);
    // InitTerminalDisplay must also rebuild the styles, as nothing else is called here. ANSI has
    // colours but still counts as unpainted: just true colour gets backgrounds.
    EXPECT_EQ(textStyle().GetBackground().IsSet(), profile == ColorProfile::TrueColor);
  }
  term::SetColorProfileDetector([&](int fd) {
    EXPECT_EQ(fd, 1);
    return ColorProfile::TrueColor;
  });
  InitTerminalDisplay();
}

TEST_F(ThemeTest, TogglingTransparentTwiceRestoresTheStyles) {
  Display(ColorProfile::TrueColor, false);
  // A copy, not a reference, so that the rebuilds below cannot change it. The check for a
  // difference in between keeps the test from passing when the mode has no effect.
  const Styles before = styles();
  ApplyTransparentMode(true);
  EXPECT_NE(styles(), before);
  ApplyTransparentMode(false);
  EXPECT_EQ(styles(), before);
}

// What reaches the terminal: padding carries the surface colour only when
// painted, and the no-colour profile keeps attributes.
TEST_F(ThemeTest, RenderedOutput) {
  Display(ColorProfile::TrueColor, false);
  // "48;2;r;g;b" is the escape for a true-colour background, and 39, 46, 51 are the bytes of
  // #272e33, the surface colour.
  EXPECT_NE(fillSpaces(3).find("48;2;39;46;51"), std::string::npos) << fillSpaces(3);
  for (int n : {0, -3}) EXPECT_EQ(fillSpaces(n), "") << n;

  ApplyTransparentMode(true);
  EXPECT_EQ(fillSpaces(3), "   ");
  EXPECT_EQ(statusStyle().Render("hi").find("48;"), std::string::npos);

  Display(ColorProfile::NoColor, false);
  // The expected text is rendered for true colour but has no colours set, so it holds just the
  // bold and underline codes. The match shows that the row's text colour is dropped while its
  // attributes survive.
  EXPECT_EQ(selectedRowStyle().Render("row"),
            term::Style{}.Bold().Underline().Render("row", ColorProfile::TrueColor));
}

TEST(MoistureTest, ColourBands) {
  // A band includes its lower edge: 80 is already green and 30 already yellow, while 79.99 and
  // 29.99 still belong to the band below. Values above 100 stay green; negative ones and NaN are
  // red.
  const struct {
    double percent;
    const char* selected;
    const char* dimmed;
  } cases[] = {
      {100, "#a7c080", "#6d7a5a"},   {80, "#a7c080", "#6d7a5a"}, {120, "#a7c080", "#6d7a5a"},
      {79.99, "#dbbc7f", "#8a7a56"}, {30, "#dbbc7f", "#8a7a56"}, {29.99, "#e67e80", "#9a6365"},
      {0, "#e67e80", "#9a6365"},     {-5, "#e67e80", "#9a6365"}, {kNaN, "#e67e80", "#9a6365"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(moistureColor(c.percent), term::Color(c.selected));
    EXPECT_EQ(cardMoistureColor(c.percent, true), term::Color(c.selected));
    EXPECT_EQ(cardMoistureColor(c.percent, false), term::Color(c.dimmed));
  }
}

// The bar glyphs take several bytes each, so std::string's count-and-character constructor cannot
// repeat them.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(MoistureTest, BarFillsTruncatedAndClamped) {
  // Cells are filled by rounding down: 79.9% of 10 is 7.99, so 7, and 50% of 1 is 0.5, so none.
  // The huge values need clamping before the conversion to int, because converting a double
  // outside the range of int is undefined.
  const struct {
    double percent;
    int width, filled;
  } cases[] = {
      {55, 10, 5},   {79.9, 10, 7}, {9.99, 10, 0}, {100, 10, 10}, {120, 10, 10},  {-5, 10, 0},
      {kNaN, 10, 0}, {66.7, 3, 2},  {50, 1, 0},    {1e300, 4, 4}, {-1e300, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << "% of " << c.width);
    EXPECT_EQ(progressBar(c.percent, c.width),
              repeat("▰", c.filled) + repeat("▱", c.width - c.filled));
  }
  EXPECT_EQ(progressBar(50, 0), "");
  EXPECT_EQ(progressBar(50, -2), "");
}

TEST(MoistureTest, PercentRoundsHalfUpAndClamps) {
  // The text rounds where the bar and the colour do not: 79.9 reads "80%" although the bar shows 7
  // of 10 cells and the colour is still yellow. -0.4 must give "0%" without a minus sign.
  const struct {
    double percent;
    const char* want;
  } cases[] = {
      {99.5, "100%"}, {99.49, "99%"}, {79.9, "80%"}, {0.5, "1%"},  {0.49, "0%"},
      {-0.4, "0%"},   {-3, "0%"},     {120, "100%"}, {kNaN, "0%"}, {55, "55%"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmtPercent(c.percent), c.want) << c.percent;
}

TEST_F(ThemeTest, CardBarAndPercentTakeTheCardColours) {
  Display(ColorProfile::TrueColor, false);
  // 55 lies in the yellow band: #dbbc7f is 219, 188, 127, and its dimmed form #8a7a56 is 138, 122,
  // 86.
  const std::string yellow = "38;2;219;188;127", yellowDim = "38;2;138;122;86";
  const std::string surface = "48;2;39;46;51";

  const std::string selected = styledBarOnBg(10, cardBg(true), true, 55);
  EXPECT_NE(selected.find(yellow), std::string::npos) << selected;
  EXPECT_NE(selected.find(surface), std::string::npos) << selected;
  // Filled and empty cells must be adjacent in the output, so no escape may come between them: the
  // whole bar has one colour.
  EXPECT_NE(selected.find(repeat("▰", 5) + repeat("▱", 5)), std::string::npos);
  EXPECT_NE(styledBarOnBg(10, cardBg(false), false, 55).find(yellowDim), std::string::npos);

  const std::string pct = styledPercentOnBg(cardBg(true), true, 79.9);
  EXPECT_NE(pct.find(yellow), std::string::npos) << pct;
  EXPECT_NE(pct.find("80%"), std::string::npos);

  ApplyTransparentMode(true);
  // cardBg() is called again after the switch, so both the colour it returns and the rendering are
  // checked for leftover backgrounds.
  EXPECT_EQ(styledBarOnBg(10, cardBg(true), true, 55).find("48;"), std::string::npos);
  EXPECT_EQ(styledPercentOnBg(cardBg(true), true, 55).find("48;"), std::string::npos);
}

}  // namespace
}  // namespace vesk::tui
