// The plants tab: the card grid, its cursor and viewport, the details panel
// and the tab's keys.
#include <algorithm>

#include "tui/model.hpp"

namespace vesk::tui {

int Model::totalColumns() const {
  const int rows = visRows > 0 ? visRows : 2;
  const int n = static_cast<int>(plants.size());
  return (n + rows - 1) / rows;
}

int Model::clampCursorRow(int col, int row) const {
  // The last column may be only partly filled.
  const int rows = visRows > 0 ? visRows : 2;
  const int n = static_cast<int>(plants.size());
  const int inColumn = rows * (col + 1) <= n ? rows : n - rows * col;
  return std::clamp(row, 0, std::max(inColumn - 1, 0));
}

void Model::clampCursor() {
  if (plants.empty()) {
    cursorRow = 0;
    cursorCol = 0;
    return;
  }
  cursorCol = std::clamp(cursorCol, 0, std::max(totalColumns() - 1, 0));
  cursorRow = clampCursorRow(cursorCol, cursorRow);
}

void Model::scrollToFocused() {
  const int shown = visCols > 0 ? visCols : 3;
  if (cursorCol < viewportCol) viewportCol = cursorCol;
  if (cursorCol >= viewportCol + shown) viewportCol = cursorCol - shown + 1;
  if (!plants.empty()) viewportCol = std::min(viewportCol, std::max(0, totalColumns() - shown));
  viewportCol = std::max(viewportCol, 0);
}

Cmd Model::handlePlantsKey(const term::KeyMsg& key) {
  // The tab's keys arrive with the plants tab itself.
  return {};
}

std::string Model::renderPlantsTab() const { return {}; }

}  // namespace vesk::tui
