// Changing stored plants from the dashboard: read in the transaction,
// refused when changed elsewhere, memory after the commit.
#include "tui/change.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/upkeep.hpp"

namespace vesk::tui {

// The pointer leads into m.plants itself, so it goes stale once the list is reloaded, sorted or
// grown.
const model::Plant* plantWithID(const Model& m, int64_t id) {
  auto it = std::find_if(m.plants.begin(), m.plants.end(),
                         [&](const model::Plant& p) { return p.ID == id; });
  return it != m.plants.end() ? &*it : nullptr;
}

Cmd refuseChangedPlant(Model& m, std::string_view name) {
  Cmd reload = reloadGarden(m);
  // Set after reloadGarden has been called, so this message stands whatever the reload does to the
  // status line.
  m.status = m.catalog().StatusPlantChangedElsewhere(name);
  return reload;
}

PlantsChange changeStoredPlants(Model& m, UndoLabel label, const std::vector<model::Plant>& shown,
                                const PlantsBody& body) {
  std::vector<int64_t> ids;
  ids.reserve(shown.size());
  for (const model::Plant& p : shown) ids.push_back(p.ID);
  const model::ModelConfig cfg = model::NormalizeModelConfig(m.effectiveModelCfg());
  std::vector<model::Plant> stored;
  // changed and declined carry the reason for a rollback out of the lambda; TxEnd::Rollback alone
  // would not tell a refusal from the body's own no.
  const model::Plant* changed = nullptr;
  bool declined = false;
  Result<TxEnd> end =
      transactUndoable(m, std::move(label), ids, [&](db::StoreTx& tx) -> Result<TxEnd> {
        // Starting empty keeps the indexes of stored in step with those of shown, which the loop
        // over added plants below relies on.
        stored.clear();
        model::DayMemo days;
        for (const model::Plant& want : shown) {
          Result<std::optional<model::Plant>> read = tx.ReadPlant(want.ID);
          if (!read) return read.error();
          // Gone, or on another cycle than the one the user saw: refused
          // (tests/tui/writers_test.cpp: AnActionOnAPlantChangedElsewhere...).
          if (!*read || (*read)->BaseIntervalDays != want.BaseIntervalDays) {
            // One mismatch refuses the whole action before the body runs. The pointer stays valid
            // after the lambda because it leads into shown.
            changed = &want;
            return TxEnd::Rollback;
          }
          stored.push_back(std::move(**read));
          bringToDate(cfg, stored.back(), m.now, m.liveTempC(), days);
        }
        Result<TxEnd> answer = body(tx, stored);
        if (answer && *answer == TxEnd::Rollback) declined = true;
        // Plants the body added are part of the undo step.
        for (std::size_t i = shown.size(); i < stored.size(); ++i) ids.push_back(stored[i].ID);
        return answer;
      });
  if (!end) {
    m.err = end.error();
    return {ChangeEnd::Failed, {}};
  }
  if (changed != nullptr) {
    // Copied because shown may be the model's own list, which the reload can replace while the
    // name is still needed.
    const std::string name = changed->Name;
    return {ChangeEnd::ChangedElsewhere, refuseChangedPlant(m, name)};
  }
  if (declined) return {ChangeEnd::Declined, {}};
  bool added = false;
  for (const model::Plant& p : stored) {
    model::Plant* inMemory = nullptr;
    for (model::Plant& q : m.plants) {
      if (q.ID == p.ID) inMemory = &q;
    }
    if (inMemory != nullptr) {
      *inMemory = p;
    } else {
      m.plants.push_back(p);
      added = true;
    }
  }
  // Replaced plants keep their place in the list; only an appended one calls for the sort.
  if (added) sortPlants(m);
  return {ChangeEnd::Done, {}};
}

}  // namespace vesk::tui
