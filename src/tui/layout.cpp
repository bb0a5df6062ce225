// The frame's geometry and the footer's hint layout.
#include "tui/layout.hpp"

#include <algorithm>
#include <optional>

#include "base/overloaded.hpp"
#include "term/width.hpp"
#include "tui/carelog.hpp"
#include "tui/dialogs.hpp"
#include "tui/keys.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/settings.hpp"
#include "tui/splash.hpp"
#include "tui/styles.hpp"
#include "tui/text.hpp"

namespace vesk::tui {

namespace {

// Frame sizes are derived on demand from the terminal size held in the model, so drawing and mouse
// hit-testing can use the same numbers. Widths shrink step by step from the header text to the
// panel box to its inner text, and heights give up lines to the settings warning. The footer is
// built in one pass that yields both the styled line and its clickable spans. A resize has to
// store the new size first, because the rest reads it back from the model.
std::string footerLineStyled(std::string_view line, int width);

}  // namespace

int termWidth(const Model& m) { return m.width > 0 ? m.width : 80; }
int termHeight(const Model& m) { return m.height > 0 ? m.height : 24; }
int headerTextWidth(const Model& m) { return std::max(termWidth(m) - 8, 24); }
// At 24 rows the body gets 19 lines, or 17 under a two-line warning; the floor of 1 keeps it from
// vanishing on tiny terminals.
int contentBodyHeight(const Model& m) {
  return std::max(termHeight(m) - 5 - settingsWarningLines(m), 1);
}

std::string settingsWarningText(const Model& m) {
  if (!m.settingsProblem) return {};
  return m.catalog().SettingsFileUnread(m.settingsProblem.message());
}

int settingsWarningLines(const Model& m) {
  if (!m.settingsProblem) return 0;
  // Wrapped at the header width, which does not depend on height; contentBodyHeight calls this, so
  // using the body height here would recurse.
  const auto lines = splitLines(wrapBlock(settingsWarningText(m), headerTextWidth(m)));
  return std::min(static_cast<int>(lines.size()), kMaxSettingsWarningLines);
}

namespace {

int sectionBoxWidth(const Model& m) { return headerTextWidth(m) - 2; }

}  // namespace

// At 80 columns the header text is 72 wide, the box 70 and this 66.
int innerTextWidth(const Model& m) { return sectionBoxWidth(m) - 4; }
int plantGridWidth(const Model& m) { return sectionBoxWidth(m) + 2; }
// The warning lines taken from the body are added back, so the row stays put: 19 + 3 or 17 + 3 + 2
// both give 22 at 24 rows.
int footerY(const Model& m) { return contentBodyHeight(m) + 3 + settingsWarningLines(m); }

bool terminalTooSmall(const Model& m) {
  constexpr int kMinWidth = 40;
  constexpr int kMinHeight = 10;
  return (m.width > 0 && m.width < kMinWidth) || (m.height > 0 && m.height < kMinHeight);
}

void recalcLayout(Model& m) {
  m.mainWidth = headerTextWidth(m);
  // At least two grid rows: a body of 19 gives (19 - 14) / 7 = 0, raised to 2, and a third row
  // needs a body of 35.
  fitGridRows(m, std::max((contentBodyHeight(m) - 14) / 7, 2));
}

void onWindowSize(Model& m, const term::WindowSizeMsg& size) {
  m.width = size.width;
  m.height = size.height;
  // Runs after the size is stored and before scrolling, which has to work with the newly fitted
  // grid rows.
  recalcLayout(m);
  scrollToFocused(m);
  clampCareLogOffset(m);
  if (!m.splashDone()) initSplashFog(m);
}

std::string renderSection(const Model& m, std::string_view content) {
  return panelStyle().Width(sectionBoxWidth(m)).Render(clampBlock(content, innerTextWidth(m)));
}

namespace {

std::vector<i18n::FooterHint> contextFooterHints(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  using Hints = std::optional<std::vector<i18n::FooterHint>>;
  // Without a dialog the optional stays empty and the tab's table is used. There is no catch-all
  // case, so a new dialog type must be given its hints here to compile.
  Hints dialogHints =
      std::visit(overloaded{
                     [](const NoDialog&) { return Hints{}; },
                     [&](const PlantFormDialog&) { return Hints{cat.FooterOverlayHints()}; },
                     [&](const DeleteDialog&) { return Hints{cat.FooterOverlayHints()}; },
                     [&](const BackupDialog&) { return Hints{cat.FooterBackupConfirmHints()}; },
                     [&](const EarlierDialog&) { return Hints{cat.FooterEarlierHints()}; },
                     [&](const JournalDialog&) { return Hints{cat.FooterJournalHints()}; },
                 },
                 m.dialog);
  if (dialogHints) return std::move(*dialogHints);
  return keyFooterHints(tabKeys(m.tab), cat);
}

}  // namespace

std::vector<i18n::FooterHint> currentFooterHints(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  // While typing, "q" and "?" are letters: the hints say how to leave instead.
  if (!m.dialogOpen() && m.tab == Tab::Settings && m.settings.citySelecting)
    return keyFooterHints(citySearchKeys(), cat);
  std::vector<i18n::FooterHint> hints = contextFooterHints(m);
  // Last, so it shows only where the line has room for it.
  if (!textFieldFocused(m) && !overlayTypesQuestionMark(m.dialog)) {
    hints.push_back(i18n::KeyHelpFooterHint(cat));
  }
  return hints;
}

namespace {

std::string footerHintGroup(std::string_view key, std::string_view label) {
  std::string spacedLabel = " ";
  spacedLabel.append(label);
  return footerKeyStyle().Render(key) + footerLabelStyle().Render(spacedLabel);
}

}  // namespace

const std::string& footerHintClickKey(const i18n::FooterHint& hint) { return hint.Click; }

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
      // The separator is counted with the hint, so no line ends in a dangling one. At width 20, an
      // 8-cell hint leaves room for 3 + 9 cells but not 3 + 10. Stopping also drops later hints,
      // even shorter ones.
      if (x + sepWidth + g > width) break;
      out.line += sep;
      x += sepWidth;
    }
    // Only the first hint can get here too wide, as later ones passed the check above; its width
    // is measured again so the clickable span ends where the text does.
    if (x + g > width) {
      group = truncateWidth(group, width - x);
      g = term::Width(group);
    }
    if (const std::string& key = footerHintClickKey(hint); !key.empty()) {
      // Half-open span that leaves out the separators; the mouse code adds the footer's starting
      // column.
      out.regions.push_back(FooterRegion{x, x + g, key});
    }
    out.line += group;
    x += g;
    if (x >= width) break;
  }
  if (term::Width(out.line) > width) out.line = truncateWidth(out.line, width);
  out.line = footerLineStyled(out.line, width);
  return out;
}

namespace {

std::string footerLineStyled(std::string_view line, int width) {
  if (line.empty()) {
    // Clamped before the cast, since a negative width would turn into a huge unsigned length.
    std::string blank(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return skipBackgrounds() ? blank : fillStyle().Render(blank);
  }
  // Padding is counted in terminal cells, not bytes, because the line holds styling and multi-byte
  // characters.
  return std::string(line) + fillSpaces(width - term::Width(line));
}

}  // namespace

}  // namespace vesk::tui
