// The care log tab: the newest care events as a scrollable list.
#include <algorithm>

#include "tui/model.hpp"

namespace vesk::tui {

int Model::careLogBodyLines() const { return std::max(termHeight() - 11, 3); }

int Model::careLogVisibleLines() const {
  // One line goes to the scroll indicator when the entries do not all fit.
  const int body = careLogBodyLines();
  const int n = static_cast<int>(careLog.size());
  return std::max(n <= body - 1 ? body - 1 : body - 2, 1);
}

void Model::clampCareLogOffset() {
  const int largest = std::max(static_cast<int>(careLog.size()) - careLogVisibleLines(), 0);
  careLogOffset = std::max(std::min(careLogOffset, largest), 0);
}

Cmd Model::handleCareLogKey(const term::KeyMsg& key) {
  // The tab's keys arrive with the care log list itself.
  return {};
}

std::string Model::renderCareLogTab() const { return {}; }

}  // namespace vesk::tui
