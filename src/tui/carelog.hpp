#pragma once
// The care log tab: the newest care events as a scrollable list.

#include <string>

#include "term/input.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

struct CareLogView {
  int careLogOffset = 0;

  friend bool operator==(const CareLogView&, const CareLogView&) = default;
};

int careLogBodyLines(const Model& m);
int careLogVisibleLines(const Model& m);
void clampCareLogOffset(Model& m);
Cmd handleCareLogKey(Model& m, const term::KeyMsg& key);
// Wheel up scrolls back by a page of at least 3 rows, wheel down forward.
void handleCareLogWheel(Model& m, term::MouseButton button);
std::string renderCareLogTab(const Model& m);

void onCareLogLoaded(Model& m, const careLogLoadedMsg& msg);

}  // namespace vesk::tui
