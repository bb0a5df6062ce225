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

enum class EarlierRefusal { BadDate, Future, BeforeAdded, BeforeWatering };

// The moment the dialog names at `now`: the same clock time that many
// calendar days back, or on the typed date (a typed today is now).
std::variant<model::Time, EarlierRefusal> earlierMoment(const EarlierDialog& d, const model::Time& now);
// Whether a watering at `at` may be recorded for a plant created at `created`
// whose newest watering is `newestWatering`.
std::optional<EarlierRefusal> refuseEarlier(const model::Time& at, const model::Time& created,
                                            const std::optional<model::Time>& newestWatering);
// Watered at `at`, then the loss from `at` to `now`.
void waterPlantEarlier(model::Plant& p, const model::Time& at, const model::Time& now,
                       const model::ModelConfig& cfg, std::optional<double> liveTempC);

// Opens on the focused plant with "Yesterday" chosen; without one, says so.
void openEarlierWatering(Model& m);
Cmd handleEarlierKey(Model& m, const term::KeyMsg& key);
Cmd handleEarlierPaste(Model& m, std::u32string_view runes);
Cmd submitEarlierWatering(Model& m);
std::string renderEarlierDialog(const Model& m);

}  // namespace vesk::tui
