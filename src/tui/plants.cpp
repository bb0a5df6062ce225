// The plants tab: the card grid, its cursor and viewport, the details panel
// and the tab's keys.
#include "tui/plants.hpp"

#include <algorithm>

#include "tui/commands.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/upkeep.hpp"

namespace vesk::tui {

const model::Plant* selectedPlant(const Model& m) {
  const int i = m.grid.flatIndex();
  if (i < 0 || i >= static_cast<int>(m.plants.size())) return nullptr;
  return &m.plants[static_cast<std::size_t>(i)];
}

model::Plant* selectedPlant(Model& m) {
  return const_cast<model::Plant*>(selectedPlant(static_cast<const Model&>(m)));
}

int totalColumns(const Model& m) {
  const int rows = m.grid.rows();
  const int n = static_cast<int>(m.plants.size());
  return (n + rows - 1) / rows;
}

int clampCursorRow(const Model& m, int col, int row) {
  // The last column may be only partly filled.
  const int rows = m.grid.rows();
  const int n = static_cast<int>(m.plants.size());
  const int inColumn = rows * (col + 1) <= n ? rows : n - rows * col;
  return std::clamp(row, 0, std::max(inColumn - 1, 0));
}

void clampCursor(Model& m) {
  PlantsGrid& g = m.grid;
  if (m.plants.empty()) {
    g.cursorRow = 0;
    g.cursorCol = 0;
    return;
  }
  g.cursorCol = std::clamp(g.cursorCol, 0, std::max(totalColumns(m) - 1, 0));
  g.cursorRow = clampCursorRow(m, g.cursorCol, g.cursorRow);
}

void scrollToFocused(Model& m) {
  PlantsGrid& g = m.grid;
  const int shown = g.visCols > 0 ? g.visCols : 3;
  if (g.cursorCol < g.viewportCol) g.viewportCol = g.cursorCol;
  if (g.cursorCol >= g.viewportCol + shown) g.viewportCol = g.cursorCol - shown + 1;
  if (!m.plants.empty()) g.viewportCol = std::min(g.viewportCol, std::max(0, totalColumns(m) - shown));
  g.viewportCol = std::max(g.viewportCol, 0);
}

std::array<int, 3> plantCardSlotWidths(const Model& m) {
  const int w = plantGridWidth(m);
  const int base = w / 3;
  std::array<int, 3> widths{base, base, base};
  for (int i = 0; i < w % 3; ++i) ++widths[static_cast<std::size_t>(i)];
  return widths;
}

int plantCardContentWidth(const Model& m, int column) {
  if (column < 0 || column > 2) column = 0;
  return std::max(plantCardSlotWidths(m)[static_cast<std::size_t>(column)] - 2, 1);
}

std::vector<int> plantGridRowHeights(const Model& m) {
  // The cards arrive with the plants tab itself.
  return {};
}

Cmd handlePlantsKey(Model& m, const term::KeyMsg& key) {
  // The tab's keys arrive with the plants tab itself.
  return {};
}

std::string renderPlantsTab(const Model& m) { return {}; }

Cmd reloadPlantCareLog(const Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr || m.services.store == nullptr) return {};
  return loadPlantCareLog(m.services.store, p->ID);
}

void onPlantCareLogLoaded(Model& m, const plantCareLogMsg& msg) {
  // Not compared with the focus: the next cursor move asks again.
  if (msg.err) {
    m.err = msg.err;
    return;
  }
  m.detailLog = msg.entries;
}

Cmd onPlantsLoaded(Model& m, const plantsLoadedMsg& msg) {
  if (msg.err) {
    m.err = msg.err;
    return {};
  }
  m.plants = msg.plants;
  if (Error e = applyElapsedDegradation(m, m.now())) {
    m.err = e;
    return {};
  }
  recalcLayout(m);
  scrollToFocused(m);
  Cmd rain = applyWeatherPrecipitation(m);
  return Cmd::Batch(reloadPlantCareLog(m), std::move(rain));
}

}  // namespace vesk::tui
