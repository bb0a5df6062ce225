#pragma once
// The frame's geometry, shared by the view, the tabs and the mouse (in cells
// from the top left; a size of 0 means not reported yet, and 80 x 24 applies),
// and the footer's hint layout.

#include <string>
#include <string_view>
#include <vector>

#include "i18n/catalog.hpp"
#include "term/input.hpp"

namespace vesk::tui {

struct Model;

int termWidth(const Model& m);
int termHeight(const Model& m);
int headerTextWidth(const Model& m);
int contentBodyHeight(const Model& m);
// The warning that the settings file does not read, and the lines (0 to 2)
// it takes between the content and the status line.
std::string settingsWarningText(const Model& m);
int settingsWarningLines(const Model& m);
inline constexpr int kMaxSettingsWarningLines = 2;
int innerTextWidth(const Model& m);
int plantGridWidth(const Model& m);
int footerY(const Model& m);
inline constexpr int frameContentX = 4;
inline constexpr int frameHeaderY = 1;
inline constexpr int contentStartY = 2;
inline constexpr int plantsGridY = 3;

// Below 40 x 10 the screen only asks for a larger terminal and the mouse is
// ignored; a size of 0 (not reported yet) never counts as too small.
bool terminalTooSmall(const Model& m);

// Grid size and main width for the current terminal size; keeps the focus on
// the same plant.
void recalcLayout(Model& m);
// A new terminal size: layout, grid focus, care-log offset and splash fog follow.
void onWindowSize(Model& m, const term::WindowSizeMsg& size);

// content in the tabs' panel box.
std::string renderSection(const Model& m, std::string_view content);

// The footer hints of the current state: an open dialog's, else the tab's.
std::vector<i18n::FooterHint> currentFooterHints(const Model& m);

// A clickable span of the footer, in columns from the footer's first text cell.
struct FooterRegion {
  int X0 = 0;
  int X1 = 0;
  std::string Key;

  friend bool operator==(const FooterRegion&, const FooterRegion&) = default;
};

// A laid-out footer: exactly one line of the asked width, and where its
// clickable hints are.
struct FooterLine {
  std::string line;
  std::vector<FooterRegion> regions;
};

FooterLine footerHintLayout(const std::vector<i18n::FooterHint>& hints, int width);
// The key a click on the hint stands for; empty when it is not clickable.
const std::string& footerHintClickKey(const i18n::FooterHint& hint);

}  // namespace vesk::tui
