// Taking back the dashboard's own changes, newest first.
#include "tui/undo.hpp"

#include <algorithm>

#include "tui/commands.hpp"
#include "tui/model.hpp"
#include "tui/text.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

bool involves(const UndoStep& step, int64_t plantID) {
  return std::any_of(step.after.begin(), step.after.end(),
                     [&](const db::PlantRows& rows) { return rows.plantID == plantID; });
}

}  // namespace

Error transactUndoable(Model& m, UndoLabel label, std::vector<int64_t>& plantIDs,
                       const std::function<Error(db::StoreTx&)>& body) {
  db::Store* store = m.services.store;
  if (store == nullptr) return Error::New("no database is open");
  auto step = std::make_shared<UndoStep>();
  step->kind = label.kind;
  step->subject = std::move(label.subject);
  step->count = label.count;
  Error err = store->Transact([&](db::StoreTx& tx) -> Error {
    Result<std::vector<db::PlantRows>> before = tx.ReadPlantRows(plantIDs);
    if (!before) return before.error();
    const std::size_t known = plantIDs.size();
    if (Error e = body(tx)) return e;
    for (std::size_t i = known; i < plantIDs.size(); ++i)
      before->push_back(db::NoRowsFor(plantIDs[i]));
    Result<std::vector<db::PlantRows>> after = tx.ReadPlantRows(plantIDs);
    if (!after) return after.error();
    step->before = std::move(*before);
    step->after = std::move(*after);
    return {};
  });
  if (err) return err;
  std::vector<std::shared_ptr<const UndoStep>>& steps = m.undo.steps;
  steps.push_back(std::move(step));
  if (steps.size() > kUndoLevels) steps.erase(steps.begin());
  return {};
}

namespace {

// What a step undid, in the interface language.
std::string undoWhat(const Model& m, const UndoStep& step) {
  const i18n::Catalog cat = m.catalog();
  std::string name = safeText(step.subject);
  switch (step.kind) {
    case UndoKind::Water: return cat.UndoWhatWatering(name);
    case UndoKind::WaterMarked: return cat.UndoWhatWateringMany(step.count);
    case UndoKind::Postpone: return cat.UndoWhatPostpone(name);
    case UndoKind::Add: return cat.UndoWhatAdd(name);
    case UndoKind::Edit: return cat.UndoWhatEdit(name);
    case UndoKind::Delete: return cat.UndoWhatDelete(name);
    case UndoKind::TaskTicked: return cat.UndoWhatTaskTicked(name);
    case UndoKind::TaskUnticked: return cat.UndoWhatTaskUnticked(name);
    case UndoKind::Journal: return cat.UndoWhatJournal(name);
  }
  return name;
}

}  // namespace

Cmd undoLast(Model& m) {
  const i18n::Catalog cat = m.catalog();
  std::vector<std::shared_ptr<const UndoStep>>& steps = m.undo.steps;
  if (steps.empty()) {
    m.status = cat.StatusNothingToUndo();
    return {};
  }
  db::Store* store = m.services.store;
  if (store == nullptr) {
    m.err = Error::New("no database is open");
    return {};
  }
  const std::shared_ptr<const UndoStep> step = steps.back();
  Result<db::Store::RestoreOutcome> restored = store->RestorePlantRows(step->after, step->before);
  if (!restored) {
    m.err = restored.error();
    return {};
  }
  // A refused step could only ever be refused again: it goes, so the next
  // "u" reaches the one before it.
  steps.pop_back();
  if (*restored == db::Store::RestoreOutcome::ChangedSince) {
    m.status = cat.StatusUndoChanged(undoWhat(m, *step));
    return {};
  }
  m.status = cat.StatusUndone(undoWhat(m, *step));
  // Memory follows the store: the plants (and with them the details) and
  // the log come back from it.
  return Cmd::Batch(loadPlants(store), loadCareLog(store));
}

void adoptOwnPlantWrite(Model& m, int64_t plantID) {
  std::vector<std::shared_ptr<const UndoStep>>& steps = m.undo.steps;
  // Newest first; clang 14 cannot read libstdc++'s reverse view.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {  // NOLINT(modernize-loop-convert)
    const std::shared_ptr<const UndoStep>& step = *it;
    if (!involves(*step, plantID)) continue;
    Result<std::vector<db::PlantRows>> now =
        m.services.store != nullptr ? m.services.store->ReadPlantRows({plantID})
                                    : Result<std::vector<db::PlantRows>>(Error::New("no database"));
    // Unreadable now: the step stays as it was, and its undo will say so.
    if (!now || now->size() != 1) return;
    auto adopted = std::make_shared<UndoStep>(*step);
    for (db::PlantRows& rows : adopted->after) {
      // Only the plant's row: that is what the dashboard wrote.
      if (rows.plantID == plantID) rows.plant = now->front().plant;
    }
    *it = std::move(adopted);
    return;
  }
}

}  // namespace vesk::tui
