#pragma once
// The plants tab: the card grid, its cursor and viewport, the details panel
// and the tab's keys; also the loads of the plant list and of the focused
// plant's care log.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/plant.hpp"
#include "model/time.hpp"
#include "term/input.hpp"
#include "term/style.hpp"
#include "tui/keytable.hpp"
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
  std::vector<int64_t> marked;  // plant IDs marked with "m", in marking order

  // visRows, or 2 while no layout has been computed.
  int rows() const { return visRows > 0 ? visRows : 2; }
  // visCols, or 3 while no layout has been computed.
  int cols() const { return visCols > 0 ? visCols : 3; }
  int flatIndex() const { return cursorCol * rows() + cursorRow; }

  friend bool operator==(const PlantsGrid&, const PlantsGrid&) = default;
};

// The focused plant, if the cursor is on one.
const model::Plant* selectedPlant(const Model& m);
model::Plant* selectedPlant(Model& m);

// row clamped to the plants present in col (the last column may be partly filled).
void scrollToFocused(Model& m);
// A new row count from the layout: the grid fills column by column, so the
// cursor follows the same plant rather than the same slot.
void fitGridRows(Model& m, int visRows);
// The plant with this id takes the focus; without one the cursor stays in the grid.
void focusPlant(Model& m, int64_t plantID);
// The cards in the chosen order, the focus on the same plant.
void sortPlants(Model& m);
// The card at row and column of the columns in view takes the focus.
void focusGridSlot(Model& m, int row, int viewColumn);

// The grid's geometry, shared with the mouse: the three slot widths (they
// fill the text width exactly), the width handed to column c's card frame,
// and the height of each visible grid row (card border included).
std::array<int, 3> plantCardSlotWidths(const Model& m);
int plantCardContentWidth(const Model& m, int column);
std::vector<int> plantGridRowHeights(const Model& m);

std::string renderGrid(const Model& m);
// The sideways scroll line; empty when every column is in view.
std::string renderScrollIndicator(const Model& m);

// When the plant next needs water, for the current weather and settings.
model::Time wateringDate(const Model& m, const model::Plant& p);
// The latest watering of the entries (newest first), else the latest entry.
std::string lastLogText(const Model& m, const std::vector<model::CareLogEntry>& entries);

Cmd handlePlantsKey(Model& m, const term::KeyMsg& key);
// The tab's keys: its dispatch, help section and footer.
KeyTable plantsKeys();
std::string renderPlantsTab(const Model& m);

// The focused plant's latest care-log entries; none without a focused plant.
Cmd reloadPlantCareLog(const Model& m);

void onPlantCareLogLoaded(Model& m, const plantCareLogMsg& msg);
// A new list of the plants in memory: the focus stays on the same plant,
// marks on the plants still there. Layout and scrolling are the caller's.
void takePlants(Model& m, std::vector<model::Plant> plants);
Cmd onPlantsLoaded(Model& m, plantsLoadedMsg&& msg);

}  // namespace vesk::tui
