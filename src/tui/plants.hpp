#pragma once
// The plants tab: the card grid, its cursor and viewport, the details panel
// and the tab's keys; also the loads of the plant list and of the focused
// plant's care log.

#include <array>
#include <string>
#include <vector>

#include "model/plant.hpp"
#include "term/input.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

// The grid is filled column by column: plant i sits in column i / visRows,
// row i % visRows.
struct PlantsGrid {
  int cursorRow = 0;
  int cursorCol = 0;
  int viewportCol = 0;  // first grid column in view
  int visCols = 0;      // grid columns and rows that fit
  int visRows = 0;

  // visRows, or 2 while no layout has been computed.
  int rows() const { return visRows > 0 ? visRows : 2; }
  int flatIndex() const { return cursorCol * rows() + cursorRow; }

  friend bool operator==(const PlantsGrid&, const PlantsGrid&) = default;
};

// The focused plant, if the cursor is on one.
const model::Plant* selectedPlant(const Model& m);
model::Plant* selectedPlant(Model& m);

int totalColumns(const Model& m);
// row clamped to the plants present in col (the last column may be partly filled).
int clampCursorRow(const Model& m, int col, int row);
void clampCursor(Model& m);
void scrollToFocused(Model& m);

// The grid's geometry, shared with the mouse: the three slot widths (they
// fill the text width exactly), the width handed to column c's card frame,
// and the height of each visible grid row (card border included).
std::array<int, 3> plantCardSlotWidths(const Model& m);
int plantCardContentWidth(const Model& m, int column);
std::vector<int> plantGridRowHeights(const Model& m);

Cmd handlePlantsKey(Model& m, const term::KeyMsg& key);
std::string renderPlantsTab(const Model& m);

// The focused plant's latest care-log entries; none without a focused plant.
Cmd reloadPlantCareLog(const Model& m);

void onPlantCareLogLoaded(Model& m, const plantCareLogMsg& msg);
Cmd onPlantsLoaded(Model& m, const plantsLoadedMsg& msg);

}  // namespace vesk::tui
