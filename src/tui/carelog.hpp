#pragma once
// The care log tab: the newest care events as a scrollable list.

#include <string>

#include "model/plant.hpp"
#include "term/input.hpp"
#include "tui/keytable.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

struct CareLogView {
  int careLogOffset = 0;

  friend bool operator==(const CareLogView&, const CareLogView&) = default;
};

// The widest each column may be; fields are cut to these, never padded.
struct CareLogColumns {
  int date = 15;
  int plant = 16;
  int event = 10;

  friend bool operator==(const CareLogColumns&, const CareLogColumns&) = default;
};

int careLogBodyLines(const Model& m);
int careLogVisibleLines(const Model& m);
int careLogWheelStep(const Model& m);
CareLogColumns careLogColWidths(int innerWidth);
void clampCareLogOffset(Model& m);
Cmd handleCareLogKey(Model& m, const term::KeyMsg& key);
KeyTable careLogKeys();
// Wheel up scrolls back by a page of at least 3 rows, wheel down forward.
void handleCareLogWheel(Model& m, term::MouseButton button);

std::string renderCareLogTab(const Model& m);
std::string renderCareLogRow(const Model& m, int innerWidth, const model::CareLogEntry& entry);

void onCareLogLoaded(Model& m, const careLogLoadedMsg& msg);

// What an entry says, in the interface language: a journal entry with its
// icon and kind, any other its translated message. Unsanitised.
std::string careEventText(const Model& m, const model::CareLogEntry& entry);

}  // namespace vesk::tui
