// Mouse input: clicks on tabs, footer hints and plant cards; the wheel.
#include "tui/mouse.hpp"

#include <algorithm>
#include <array>

#include "term/width.hpp"
#include "tui/about.hpp"
#include "tui/carelog.hpp"
#include "tui/keys.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/settings.hpp"
#include "tui/styles.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// The plant card at (x, y): grid row and visible column.
struct CardSlot {
  int row = 0;
  int column = 0;
};

bool aboutScreenShown(const Model& m) { return m.tab == Tab::About && !m.dialogOpen(); }

bool inContentArea(const Model& m, int x, int y) {
  return x >= frameContentX && x < headerTextWidth(m) + frameContentX && y >= contentStartY &&
         y < contentBodyHeight(m) + contentStartY;
}

}  // namespace

std::vector<tabRegion> tabRegions(const Model& m) {
  const std::vector<std::string> labels = tabLabels(m);
  std::array<int, kTabCount> widths{};
  int navWidth = 0;
  for (int t = 0; t < kTabCount; ++t) {
    const term::Style& style = static_cast<int>(m.tab) == t ? tabActiveStyle() : tabInactiveStyle();
    widths[static_cast<std::size_t>(t)] =
        term::Width(style.Render(labels[static_cast<std::size_t>(t)]));
    navWidth += (t > 0 ? kTabGap : 0) + widths[static_cast<std::size_t>(t)];
  }
  // The header cuts the tab bar to leave room for the weather; what is cut
  // away is not a label any more.
  const int drawnEnd = frameContentX + shownTabBarWidth(m, navWidth);

  std::vector<tabRegion> regions;
  int x = frameContentX;
  for (int t = 0; t < kTabCount; ++t) {
    const int width = widths[static_cast<std::size_t>(t)];
    const int x1 = std::min(x + width, drawnEnd);
    if (x1 > x) regions.push_back({static_cast<Tab>(t), x, x1});
    x += width + kTabGap;
  }
  return regions;
}

std::optional<Tab> tabAt(const Model& m, int x, int y) {
  if (y != frameHeaderY) return std::nullopt;
  for (const tabRegion& r : tabRegions(m)) {
    if (x >= r.x0 && x < r.x1) return r.tab;
  }
  return std::nullopt;
}

std::optional<std::string> footerRegionAt(const Model& m, int x, int y) {
  const bool about = aboutScreenShown(m);
  const int row = about ? termHeight(m) - 1 : footerY(m);
  if (y != row) return std::nullopt;
  const int start = about ? 0 : frameContentX;
  const int width = about ? termWidth(m) : headerTextWidth(m);
  for (const FooterRegion& r : footerHintLayout(currentFooterHints(m), width).regions) {
    if (x >= r.X0 + start && x < r.X1 + start) return r.Key;
  }
  return std::nullopt;
}

namespace {

std::optional<CardSlot> plantCardAt(const Model& m, int x, int y) {
  if (m.tab != Tab::Plants || m.plants.empty()) return std::nullopt;
  if (x < frameContentX || y < plantsGridY) return std::nullopt;

  const std::array<int, 3> slots = plantCardSlotWidths(m);
  const int shown = std::min(m.grid.cols(), static_cast<int>(slots.size()));
  std::optional<int> column;
  for (int k = 0, left = 0; k < shown; ++k) {
    const int width = slots[static_cast<std::size_t>(k)];
    if (x - frameContentX >= left && x - frameContentX < left + width) {
      column = k;
      break;
    }
    left += width;
  }
  if (!column) return std::nullopt;

  const std::vector<int> heights = plantGridRowHeights(m);
  for (int r = 0, top = 0; r < static_cast<int>(heights.size()); ++r) {
    const int height = heights[static_cast<std::size_t>(r)];
    if (y - plantsGridY >= top && y - plantsGridY < top + height) return CardSlot{r, *column};
    top += height;
  }
  return std::nullopt;
}

bool careLogPanelContains(const Model& m, int x, int y) {
  return m.tab == Tab::CareLog && !m.dialogOpen() && inContentArea(m, x, y);
}

bool settingsPanelContains(const Model& m, int x, int y) {
  return m.tab == Tab::Settings && !m.dialogOpen() && inContentArea(m, x, y);
}

// The tab chosen by a click: status cleared, the tab's own reset, and the
// About animation when it is the About tab.
Cmd activateTab(Model& m, Tab tab) {
  m.status.clear();
  return jumpToTab(m, tab);
}

// Focus on the card at (row, visible column), clamped to a plant.
Cmd selectPlantCard(Model& m, int row, int column) {
  focusGridSlot(m, row, column);
  m.status.clear();
  return reloadPlantCareLog(m);
}

}  // namespace

std::optional<term::KeyMsg> synthKey(std::string_view name) {
  static constexpr std::string_view kNamed[] = {keys::Up,  keys::Down, keys::Left, keys::Right,
                                                keys::Esc, keys::Tab,  keys::Enter};
  if (std::find(std::begin(kNamed), std::end(kNamed), name) != std::end(kNamed))
    return term::ParseKey(name);
  // Otherwise exactly one character (the space included), typed as is.
  std::optional<term::KeyMsg> k = term::ParseKey(name);
  if (!k || k->code != term::Key::Runes || k->runes.size() != 1 || k->ctrl || k->alt || k->shift) {
    return std::nullopt;
  }
  return k;
}

Cmd handleClickKey(Model& m, std::string_view name) {
  if (name == keys::Help) {
    openHelp(m);
    return {};
  }
  std::optional<term::KeyMsg> key = synthKey(name);
  if (!key) return {};
  return dispatchRoomKey(m, *key);
}

namespace {

void handleSettingsWheel(Model& m, term::MouseButton button) {
  if (m.settings.citySelecting) return;
  if (button == term::MouseButton::WheelUp) moveSettingsCursor(m, -1);
  if (button == term::MouseButton::WheelDown) moveSettingsCursor(m, 1);
}

}  // namespace

Cmd handleMouse(Model& m, const term::MouseMsg& mouse) {
  // The error screen answers only to quitting, and the frame behind it is gone.
  if (m.err || !m.splashDone() || terminalTooSmall(m)) return {};
  if (mouse.action != term::MouseAction::Press) return {};
  // The key help takes the click that closes it, like a key.
  if (m.help.open) {
    if (!mouse.IsWheel()) closeHelp(m);
    return {};
  }

  if (mouse.IsWheel()) {
    if (careLogPanelContains(m, mouse.x, mouse.y)) {
      handleCareLogWheel(m, mouse.button);
    } else if (settingsPanelContains(m, mouse.x, mouse.y)) {
      handleSettingsWheel(m, mouse.button);
    }
    return {};
  }
  if (mouse.button != term::MouseButton::Left) return {};

  // The About screen has no tab bar, unless a dialog brings the frame back.
  if (!aboutScreenShown(m)) {
    if (std::optional<Tab> t = tabAt(m, mouse.x, mouse.y); t && *t != m.tab)
      return activateTab(m, *t);
  }
  if (std::optional<std::string> key = footerRegionAt(m, mouse.x, mouse.y))
    return handleClickKey(m, *key);
  if (!m.dialogOpen()) {
    if (std::optional<CardSlot> card = plantCardAt(m, mouse.x, mouse.y)) {
      return selectPlantCard(m, card->row, card->column);
    }
  }
  return {};
}

}  // namespace vesk::tui
