// The frame's geometry, shared by the view, the tabs and the mouse, and the
// footer's hint layout.
#include <algorithm>

#include "term/width.hpp"
#include "tui/model.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"

namespace vesk::tui {

int Model::termWidth() const { return width > 0 ? width : 80; }
int Model::termHeight() const { return height > 0 ? height : 24; }
int Model::headerTextWidth() const { return std::max(termWidth() - 8, 24); }
int Model::contentBodyHeight() const { return std::max(termHeight() - 5, 1); }
int Model::sectionBoxWidth() const { return headerTextWidth() - 2; }
int Model::innerTextWidth() const { return sectionBoxWidth() - 4; }
int Model::plantGridWidth() const { return sectionBoxWidth() + 2; }
int Model::footerY() const { return contentBodyHeight() + 3; }

void Model::recalcLayout() {
  // The grid fills column by column, so a new row count moves cards between
  // columns; keep the focus on the same plant, not the same slot.
  int oldRows = visRows < 1 ? 2 : visRows;
  int position = cursorRow + cursorCol * oldRows;
  mainWidth = headerTextWidth();
  visCols = 3;
  visRows = std::max((termHeight() - 19) / 7, 2);
  cursorRow = position % visRows;
  cursorCol = position / visRows;
  clampCursor();
}

std::string Model::renderSection(std::string_view content) const {
  return panelStyle().Width(sectionBoxWidth()).Render(clampBlock(content, innerTextWidth()));
}

std::vector<i18n::FooterHint> Model::currentFooterHints() const {
  i18n::Catalog cat = catalog();
  if (overlay == Overlay::BackupConfirm) return cat.FooterBackupConfirmHints();
  if (overlay != Overlay::None) return cat.FooterOverlayHints();
  switch (tab) {
    case Tab::Plants: return cat.FooterHints();
    case Tab::Calendar: return cat.FooterCalendarHints();
    case Tab::CareLog: return cat.FooterCareLogHints();
    case Tab::Settings: return cat.FooterSettingsHints();
    case Tab::About: return cat.FooterAboutHints();
  }
  return {};
}

std::string footerHintGroup(std::string_view key, std::string_view label) {
  std::string spacedLabel = " ";
  spacedLabel.append(label);
  return footerKeyStyle().Render(key) + footerLabelStyle().Render(spacedLabel);
}

FooterLine footerHintLayout(const std::vector<i18n::FooterHint>& hints, int width) {
  if (width < 1) width = 1;
  const std::string sep = footerSeparatorStyle().Render(" │ ");
  const int sepWidth = term::Width(sep);

  FooterLine out;
  int x = 0;
  for (const i18n::FooterHint& hint : hints) {
    std::string group = footerHintGroup(hint.Key, hint.Label);
    int g = term::Width(group);
    // Hints that do not fit are dropped whole, never wrapped; only a first
    // hint wider than the line is cut.
    if (x > 0) {
      if (x + sepWidth + g > width) break;
      out.line += sep;
      x += sepWidth;
    }
    if (x + g > width) {
      group = truncateWidth(group, width - x);
      g = term::Width(group);
    }
    if (std::string key = footerHintClickKey(hint.Key); !key.empty()) {
      out.regions.push_back(FooterRegion{x, x + g, std::move(key)});
    }
    out.line += group;
    x += g;
    if (x >= width) break;
  }
  if (term::Width(out.line) > width) out.line = truncateWidth(out.line, width);
  out.line = footerLineStyled(out.line, width);
  return out;
}

std::string footerLineStyled(std::string_view line, int width) {
  if (line.empty()) {
    std::string blank(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return skipBackgrounds() ? blank : fillStyle().Render(blank);
  }
  return std::string(line) + fillSpaces(width - term::Width(line));
}

}  // namespace vesk::tui
