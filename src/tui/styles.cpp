/*
 * Builds the dashboard's colours and text attributes. buildStyles assembles one full set from the
 * palette and the background policy, current() keeps that set in a function-local static, and
 * styles() hands it out read-only. initStyles must run after a policy change, because the stored
 * set is otherwise left as it was. The fill and card-text helpers build a style at each call
 * instead, so they pick up the policy at once. The moisture helpers turn a percentage into a
 * colour band, a bar or a label.
 */
#include "tui/styles.hpp"

#include <cmath>
#include <string_view>

namespace vesk::tui {

namespace {

using term::Style;
namespace p = palette;

// Shorthands for the two kinds of background: (p) entries follow the policy,
// the modal ones do not.
Style painted(const Style& s) { return styleBg(s, p::surface); }
// The border has a background of its own; setting only the inner one would leave the frame's cells
// unpainted.
Style paintedBox(const Style& s) { return styleBorderBg(styleBg(s, p::surface), p::surface); }
// Sets both backgrounds directly rather than through styleBg, so a dialog stays opaque when the
// policy skips painting.
Style opaqueBox(const Style& s) { return s.Background(p::surface).BorderBackground(p::surface); }

Style fg(std::string_view colour) { return Style{}.Foreground(colour); }

// The shared bases are const and each chained call yields a new style, so one entry's colours
// never leak into the next. Both branches at the end must assign the same seven fields; a field
// set in one alone would be an empty style under the other policy.
Styles buildStyles() {
  const bool paint = !skipBackgrounds();
  const Style rounded = Style{}.Border(term::RoundedBorder());
  const Style thick = Style{}.Border(term::ThickBorder());
  const Style centred = Style{}.Align(term::Center);

  Styles s;
  s.appStyle = painted(fg(p::text).Padding(0, 1));
  s.frameStyle = paintedBox(rounded.BorderForeground(p::border).Padding(0, 2));
  s.headerWeatherStyle = painted(fg(p::text));
  s.tabActiveStyle = painted(fg(p::green).Bold().Underline());
  s.tabInactiveStyle = painted(fg(p::muted));
  s.optionActiveStyle = painted(fg(p::green).Bold());
  s.optionInactiveStyle = painted(fg(p::muted));
  s.panelStyle = paintedBox(rounded.BorderForeground(p::border).Padding(1, 2));
  s.modalStyle = opaqueBox(rounded.BorderForeground(p::green).Padding(1, 2));
  s.backupModalStyle = opaqueBox(
      rounded.BorderForeground(p::green, p::gradientRight, p::aqua, p::gradientLeft).Padding(1, 2));
  // Unlike the dialogs, the backdrop goes through styleBg and so loses its background when
  // painting is off.
  s.backdropStyle = styleBg(fg(p::muted), p::backdrop);
  s.titleStyle = painted(fg(p::green).Bold());
  s.footerKeyStyle = painted(fg(p::green).Bold());
  s.footerLabelStyle = painted(fg(p::dim));
  s.footerSeparatorStyle = painted(fg(p::separator));
  s.formFocusStyle = painted(fg(p::aqua).Bold());
  s.textStyle = painted(fg(p::text));
  s.mutedStyle = painted(fg(p::muted));
  s.taskOpenMarkStyle = painted(fg(p::muted));
  s.taskDoneMarkStyle = painted(fg(p::green).Bold());
  s.dangerStyle = painted(fg(p::red).Bold());
  s.detailTextStyle = painted(fg(p::text));
  s.statusStyle = painted(fg(p::yellow).Italic());
  s.scrollHintStyle = painted(fg(p::muted).Italic());
  s.scrollArrowStyle = painted(fg(p::green));
  // The four card frames share the padding (0, 1), so selecting a card or its turning urgent
  // changes the border but not the text's inset.
  s.cardSelectedStyle = paintedBox(
      thick.BorderForeground(p::green, p::gradientRight, p::aqua, p::gradientLeft).Padding(0, 1));
  s.cardSelectedUrgentStyle = paintedBox(thick.BorderForeground(p::red).Padding(0, 1));
  s.cardStyle = paintedBox(rounded.BorderForeground(p::border).Padding(0, 1));
  s.cardUrgentStyle = paintedBox(rounded.BorderForeground(p::redDim).Padding(0, 1));
  s.tableHeaderStyle = painted(fg(p::muted).Bold().Align(term::Center).Padding(0, 1));
  s.calDayStyle = painted(centred.Foreground(p::text));
  s.calBlankStyle = painted(centred);

  // Without painted backgrounds a highlight cannot show, so these mark
  // themselves with attributes instead.
  if (paint) {
    // The policy has already been tested here, so these call Background directly.
    s.selectedRowStyle = fg(p::text).Background(p::rowHighlight);
    s.selectedMutedRowStyle = fg(p::muted).Background(p::rowHighlight);
    s.calDueStyle = centred.Foreground(p::green).Background(p::dueBg);
    s.calUrgentStyle = centred.Foreground(p::yellow).Bold().Background(p::urgentBg);
    s.calTodayStyle = centred.Foreground(p::green).Bold().Background(p::raised);
    s.calSelectedStyle = centred.Foreground(p::surface).Bold().Background(p::aqua);
    s.calSelectedBlurStyle = centred.Foreground(p::text).Bold().Background(p::selectedBlurBg);
  } else {
    s.selectedRowStyle = fg(p::text).Bold().Underline();
    s.selectedMutedRowStyle = fg(p::muted).Underline();
    s.calDueStyle = centred.Foreground(p::green).Bold();
    s.calUrgentStyle = centred.Foreground(p::yellow).Bold();
    s.calTodayStyle = centred.Foreground(p::green).Bold().Underline();
    // Reverse swaps the two colours, so aqua goes in as the foreground here to end up filling the
    // cell, as it does in the painted variant.
    s.calSelectedStyle = centred.Foreground(p::aqua).Bold().Reverse();
    s.calSelectedBlurStyle = centred.Foreground(p::text).Bold().Underline();
  }
  return s;
}

// The first call builds the set with the policy in force at that moment. The reference is mutable
// so that initStyles can replace the contents in place.
Styles& current() {
  static Styles s = buildStyles();
  return s;
}

// Percent clamped to [lo, hi] before any conversion to int, so NaN and
// infinities never reach a cast.
double clampPercent(double v, double lo, double hi) {
  // NaN compares false with both bounds and would otherwise fall through to the last return, so it
  // is tested explicitly and becomes lo.
  if (std::isnan(v) || v < lo) return lo;
  return v > hi ? hi : v;
}

}  // namespace

// Assigns into the existing object: references obtained earlier from styles() stay valid but show
// the new values.
void initStyles() { current() = buildStyles(); }

const Styles& styles() { return current(); }

term::Style fillStyle() { return styleBg(Style{}, p::surface); }

std::string fillSpaces(int n) {
  // A negative n converted to size_t would ask for an enormous string.
  if (n <= 0) return {};
  return fillStyle().Render(std::string(static_cast<std::size_t>(n), ' '));
}

term::Style modalFillStyle() { return Style{}.Background(p::surface); }

// Both states share one background; selection shows in the frame, the text colours and the weight.
// The parameter lets callers pass the state regardless.
term::Color cardBg(bool /*selected*/) { return p::surface; }

namespace {

term::Style cardTextStyle(term::Color fgColour, term::Color bg, bool bold) {
  return styleBg(Style{}.Foreground(fgColour).Bold(bold), bg);
}

}  // namespace

term::Style cardNameStyle(bool selected) {
  return selected ? cardTextStyle(p::green, cardBg(true), true)
                  : cardTextStyle(p::dim, cardBg(false), false);
}

// An unselected name and location have the same dim colour, so Faint is what sets the location
// apart.
term::Style cardLocationStyle(bool selected) {
  return selected ? cardTextStyle(p::muted, cardBg(true), false)
                  : cardTextStyle(p::dim, cardBg(false), false).Faint();
}

term::Style cardActionStyle(bool selected) {
  return cardTextStyle(selected ? p::text : p::dim, cardBg(selected), false);
}

term::Style cardActionUrgentStyle(bool selected) {
  return selected ? cardTextStyle(p::red, cardBg(true), true)
                  : cardTextStyle(p::redDim, cardBg(false), false);
}

term::Style cardActionRainStyle(bool selected) {
  return cardTextStyle(selected ? p::aqua : p::aquaDim, cardBg(selected), false);
}

// The reference points into the shared set, so its contents change with the next initStyles.
const term::Style& cardBorderStyle(bool selected, bool urgent) {
  const Styles& s = styles();
  if (selected) return urgent ? s.cardSelectedUrgentStyle : s.cardSelectedStyle;
  return urgent ? s.cardUrgentStyle : s.cardStyle;
}

// Tested from the top band down, on the raw value and not the rounded one: 79.6 is yellow although
// fmtPercent prints it as "80%".
term::Color moistureColor(double percent) {
  if (percent >= 80) return p::green;
  if (percent >= 30) return p::yellow;
  return p::red;
}

// Repeats the thresholds of moistureColor; change both together, or a card would switch bands when
// selected.
term::Color cardMoistureColor(double percent, bool selected) {
  if (selected) return moistureColor(percent);
  if (percent >= 80) return p::greenDim;
  if (percent >= 30) return p::yellowDim;
  return p::redDim;
}

// Cells are truncated, not rounded: 45 % of 10 cells is 4.5, giving 4 filled and 6 empty. Clamping
// to the width comes before the cast, so 250 % fills the bar and NaN leaves it empty.
std::string progressBar(double percent, int width) {
  if (width <= 0) return {};
  const double filledCells = std::trunc(clampPercent(percent / 100.0 * width, 0, width));
  const int filled = static_cast<int>(filledCells);
  std::string bar;
  // Both bar glyphs take three bytes in UTF-8, so this is the exact final size.
  bar.reserve(static_cast<std::size_t>(width) * 3);
  for (int i = 0; i < width; ++i) bar += i < filled ? "▰" : "▱";
  return bar;
}

std::string styledBarOnBg(int width, term::Color bg, bool selected, double percent) {
  return cardTextStyle(cardMoistureColor(percent, selected), bg, false)
      .Render(progressBar(percent, width));
}

std::string styledPercentOnBg(term::Color bg, bool selected, double percent) {
  return cardTextStyle(cardMoistureColor(percent, selected), bg, false).Render(fmtPercent(percent));
}

std::string fmtPercent(double percent) {
  // Adding 0.5 before truncating rounds halves up: 99.4 becomes 99.9 and prints "99%", while 99.5
  // reaches 100. The clamp then holds -3 at "0%" and 250 at "100%".
  const int n = static_cast<int>(std::trunc(clampPercent(percent + 0.5, 0, 100)));
  return std::to_string(n) + "%";
}

std::string renderToggleOption(bool on, std::string_view text) {
  if (on) return optionActiveStyle().Render("● " + std::string(text));
  return optionInactiveStyle().Render("○ " + std::string(text));
}

}  // namespace vesk::tui
