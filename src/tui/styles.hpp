#pragma once
// The dashboard's named styles, built from the palette and the background
// policy (theme.hpp). They are rebuilt as a whole whenever the policy changes,
// so hold a style by value only for the length of one frame.
//
// Also the styles built on the spot (fill, modal fill, plant-card texts) and
// the water-level bar and percentage, which read the policy when called.

#include <string>

#include "term/color.hpp"
#include "term/style.hpp"
#include "tui/theme.hpp"

namespace vesk::tui {

struct Styles {
  term::Style appStyle;
  term::Style frameStyle;
  term::Style headerWeatherStyle;
  term::Style tabActiveStyle;
  term::Style tabInactiveStyle;
  term::Style optionActiveStyle;
  term::Style optionInactiveStyle;
  term::Style panelStyle;
  term::Style modalStyle;
  term::Style backupModalStyle;
  term::Style backdropStyle;
  term::Style titleStyle;
  term::Style footerKeyStyle;
  term::Style footerLabelStyle;
  term::Style footerSeparatorStyle;
  term::Style formFocusStyle;
  term::Style textStyle;
  term::Style mutedStyle;
  term::Style taskOpenMarkStyle;
  term::Style taskDoneMarkStyle;
  term::Style selectedRowStyle;
  term::Style selectedMutedRowStyle;
  term::Style dangerStyle;
  term::Style detailTextStyle;
  term::Style statusStyle;
  term::Style scrollHintStyle;
  term::Style scrollArrowStyle;
  term::Style cardSelectedStyle;
  term::Style cardSelectedUrgentStyle;
  term::Style cardStyle;
  term::Style cardUrgentStyle;
  term::Style tableHeaderStyle;
  term::Style calDayStyle;
  term::Style calBlankStyle;
  term::Style calDueStyle;
  term::Style calUrgentStyle;
  term::Style calTodayStyle;
  term::Style calSelectedStyle;
  term::Style calSelectedBlurStyle;

  bool operator==(const Styles&) const = default;
};

// The styles in force; built on first use, replaced by initStyles.
const Styles& styles();

inline const term::Style& appStyle() { return styles().appStyle; }
inline const term::Style& frameStyle() { return styles().frameStyle; }
inline const term::Style& headerWeatherStyle() { return styles().headerWeatherStyle; }
inline const term::Style& tabActiveStyle() { return styles().tabActiveStyle; }
inline const term::Style& tabInactiveStyle() { return styles().tabInactiveStyle; }
inline const term::Style& optionActiveStyle() { return styles().optionActiveStyle; }
inline const term::Style& optionInactiveStyle() { return styles().optionInactiveStyle; }
inline const term::Style& panelStyle() { return styles().panelStyle; }
inline const term::Style& modalStyle() { return styles().modalStyle; }
inline const term::Style& backupModalStyle() { return styles().backupModalStyle; }
inline const term::Style& backdropStyle() { return styles().backdropStyle; }
inline const term::Style& titleStyle() { return styles().titleStyle; }
inline const term::Style& footerKeyStyle() { return styles().footerKeyStyle; }
inline const term::Style& footerLabelStyle() { return styles().footerLabelStyle; }
inline const term::Style& footerSeparatorStyle() { return styles().footerSeparatorStyle; }
inline const term::Style& formFocusStyle() { return styles().formFocusStyle; }
inline const term::Style& textStyle() { return styles().textStyle; }
inline const term::Style& mutedStyle() { return styles().mutedStyle; }
inline const term::Style& taskOpenMarkStyle() { return styles().taskOpenMarkStyle; }
inline const term::Style& taskDoneMarkStyle() { return styles().taskDoneMarkStyle; }
inline const term::Style& selectedRowStyle() { return styles().selectedRowStyle; }
inline const term::Style& selectedMutedRowStyle() { return styles().selectedMutedRowStyle; }
inline const term::Style& dangerStyle() { return styles().dangerStyle; }
inline const term::Style& detailTextStyle() { return styles().detailTextStyle; }
inline const term::Style& statusStyle() { return styles().statusStyle; }
inline const term::Style& scrollHintStyle() { return styles().scrollHintStyle; }
inline const term::Style& scrollArrowStyle() { return styles().scrollArrowStyle; }
inline const term::Style& cardSelectedStyle() { return styles().cardSelectedStyle; }
inline const term::Style& cardSelectedUrgentStyle() { return styles().cardSelectedUrgentStyle; }
inline const term::Style& cardStyle() { return styles().cardStyle; }
inline const term::Style& cardUrgentStyle() { return styles().cardUrgentStyle; }
inline const term::Style& tableHeaderStyle() { return styles().tableHeaderStyle; }
inline const term::Style& calDayStyle() { return styles().calDayStyle; }
inline const term::Style& calBlankStyle() { return styles().calBlankStyle; }
inline const term::Style& calDueStyle() { return styles().calDueStyle; }
inline const term::Style& calUrgentStyle() { return styles().calUrgentStyle; }
inline const term::Style& calTodayStyle() { return styles().calTodayStyle; }
inline const term::Style& calSelectedStyle() { return styles().calSelectedStyle; }
inline const term::Style& calSelectedBlurStyle() { return styles().calSelectedBlurStyle; }

// Background "#272e33" when painted, an empty style otherwise: every stretch
// of padding on the main screen.
term::Style fillStyle();
// n spaces in fillStyle; "" for n <= 0.
std::string fillSpaces(int n);
// Background "#272e33" always: dialogs ignore the background policy.
term::Style modalFillStyle();

// Background of a plant card's text.
term::Color cardBg(bool selected);
// Foreground fg, background bg when painted, bold when asked.
term::Style cardNameStyle(bool selected);
term::Style cardLocationStyle(bool selected);
term::Style cardActionStyle(bool selected);
term::Style cardActionUrgentStyle(bool selected);
term::Style cardActionRainStyle(bool selected);

// The frame of a plant card; urgent means the plant is in state "water_now".
const term::Style& cardBorderStyle(bool selected, bool urgent);

// Green from 80 %, yellow from 30 %, red below (and for NaN).
term::Color moistureColor(double percent);
// The same bands, dimmed on a card that is not selected.
term::Color cardMoistureColor(double percent, bool selected);

// width cells: trunc(percent / 100 * width) clamped to 0..width of "▰", the
// rest "▱". Unstyled.
std::string progressBar(double percent, int width);
// progressBar in the card's moisture colour, background bg when painted.
std::string styledBarOnBg(int width, term::Color bg, bool selected, double percent);
// fmtPercent in the card's moisture colour, background bg when painted.
std::string styledPercentOnBg(term::Color bg, bool selected, double percent);
// "0%".."100%": percent + 0.5 truncated, clamped.
std::string fmtPercent(double percent);

// "● text" in the active option style, or "○ text" in the inactive one.
std::string renderToggleOption(bool on, std::string_view text);

}  // namespace vesk::tui
