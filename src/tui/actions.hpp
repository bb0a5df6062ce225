#pragma once
// What the user does to a plant from the plants tab: water, postpone, add,
// edit, delete. Each action stores the plant and its care-log entries in one
// transaction, so a failure leaves nothing of it behind (the error then fills
// the screen); on success the status line confirms it and the changed lists
// are reloaded.

#include <cstdint>
#include <optional>
#include <string>

#include "model/plant.hpp"
#include "tui/dialogs.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

Cmd waterSelected(Model& m);
Cmd postponeSelected(Model& m);

void openAddPlant(Model& m);
// Without a focused plant these two only say so in the status line.
void openEditPlant(Model& m);
void openDeleteConfirm(Model& m);

struct PlantFields {
  std::string name;
  std::string location;
  int days = 0;
};

Cmd submitAddPlant(Model& m);
Cmd submitEditPlant(Model& m);
Cmd deleteSelectedPlant(Model& m);

// Marks: "m" marks or unmarks the focused plant; with marks, "w" waters every
// marked plant in one transaction; "esc" clears them. They live in this run only.
bool isMarked(const Model& m, int64_t plantID);
void toggleMark(Model& m);
void clearMarks(Model& m);

}  // namespace vesk::tui
