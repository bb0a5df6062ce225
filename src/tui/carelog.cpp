// The care log tab: the newest care events as a scrollable list.
#include "tui/carelog.hpp"

#include <algorithm>

#include "tui/layout.hpp"
#include "tui/model.hpp"

namespace vesk::tui {

int careLogBodyLines(const Model& m) { return std::max(termHeight(m) - 11, 3); }

int careLogVisibleLines(const Model& m) {
  // One line goes to the scroll indicator when the entries do not all fit.
  const int body = careLogBodyLines(m);
  const int n = static_cast<int>(m.careLog.size());
  return std::max(n <= body - 1 ? body - 1 : body - 2, 1);
}

void clampCareLogOffset(Model& m) {
  int& offset = m.careLogView.careLogOffset;
  const int largest = std::max(static_cast<int>(m.careLog.size()) - careLogVisibleLines(m), 0);
  offset = std::max(std::min(offset, largest), 0);
}

Cmd handleCareLogKey(Model& m, const term::KeyMsg& key) {
  // The tab's keys arrive with the care log list itself.
  return {};
}

void handleCareLogWheel(Model& m, term::MouseButton button) {
  // The wheel arrives with the care log list itself.
}

std::string renderCareLogTab(const Model& m) { return {}; }

void onCareLogLoaded(Model& m, const careLogLoadedMsg& msg) {
  if (msg.err) {
    m.err = msg.err;
    return;
  }
  m.careLog = msg.entries;
  clampCareLogOffset(m);
}

}  // namespace vesk::tui
