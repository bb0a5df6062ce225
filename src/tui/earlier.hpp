#pragma once
// "Watered earlier" (the plants tab's "W"): a watering the user forgot to
// enter, recorded at the moment it happened. The plant is watered then by the
// engine's own rules and brought to now by the elapsed loss, exactly as if
// the key had been pressed then.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/config.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"
#include "term/input.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

struct EarlierDialog {
  enum class Choice : int { Today = 0, Yesterday = 1, TwoDaysAgo = 2, Date = 3 };
  int64_t plantID = 0;
  Choice choice = Choice::Yesterday;
  std::string date;     // as typed: YYYY-MM-DD
  std::string refusal;  // why the last Enter stored nothing, shown in the dialog

  friend bool operator==(const EarlierDialog&, const EarlierDialog&) = default;
};

// Opens on the focused plant with "Yesterday" chosen when that day can be
// taken, else "Today"; without a plant, says so.
void openEarlierWatering(Model& m);
Cmd handleEarlierKey(Model& m, const term::KeyMsg& key);
Cmd handleEarlierPaste(Model& m, std::u32string_view runes);
std::string renderEarlierDialog(const Model& m);

}  // namespace vesk::tui
