// Taking back the dashboard's own changes, newest first.
#include "tui/undo.hpp"

#include <algorithm>

#include "tui/commands.hpp"
#include "tui/model.hpp"
#include "tui/text.hpp"
#include "tui/upkeep.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

namespace {

// Looks at after alone: it is read with the full ID list, so it also covers plants the body
// created.
bool involves(const UndoStep& step, int64_t plantID) {
  return std::any_of(step.after.begin(), step.after.end(),
                     [&](const db::PlantRows& rows) { return rows.plantID == plantID; });
}

}  // namespace

Result<TxEnd> transactUndoable(Model& m, UndoLabel label, std::vector<int64_t>& plantIDs,
                               const std::function<Result<TxEnd>(db::StoreTx&)>& body) {
  db::Store* store = m.services.store;
  if (store == nullptr) return Error::New("no database is open");
  auto step = std::make_shared<UndoStep>();
  step->kind = label.kind;
  step->subject = std::move(label.subject);
  step->count = label.count;
  Result<TxEnd> end = store->TransactOrRollBack([&](db::StoreTx& tx) -> Result<TxEnd> {
    // Read in the same transaction as the body's writes, so another writer's change cannot slip in
    // between and be taken for part of this step.
    Result<std::vector<db::PlantRows>> before = tx.ReadPlantRows(plantIDs);
    if (!before) return before.error();
    // With plantIDs {4} and a body that appends 9, known is 1 and only plant 9 gets an empty
    // before entry. This relies on the body adding at the end and leaving the earlier IDs in
    // place.
    const std::size_t known = plantIDs.size();
    Result<TxEnd> answer = body(tx);
    if (!answer || *answer == TxEnd::Rollback) return answer;
    for (std::size_t i = known; i < plantIDs.size(); ++i)
      before->push_back(db::NoRowsFor(plantIDs[i]));
    Result<std::vector<db::PlantRows>> after = tx.ReadPlantRows(plantIDs);
    if (!after) return after.error();
    step->before = std::move(*before);
    step->after = std::move(*after);
    return TxEnd::Commit;
  });
  if (!end || *end == TxEnd::Rollback) return end;
  std::vector<std::shared_ptr<const UndoStep>>& steps = m.undo.steps;
  steps.push_back(std::move(step));
  // The 31st step pushes out the oldest, so the history never grows past kUndoLevels.
  if (steps.size() > kUndoLevels) steps.erase(steps.begin());
  return end;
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
  // Reached only if kind holds none of the listed values.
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
  // Holds its own reference, so the step outlives the pop_back below and can still be named in the
  // status.
  const std::shared_ptr<const UndoStep> step = steps.back();
  // The first argument is what must still be stored, the second what replaces it.
  Result<db::Store::RestoreOutcome> restored = store->RestorePlantRows(step->after, step->before);
  // A failed restore leaves the step on the history, so the next "u" tries it again.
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
  // Memory takes the restored rows now: a key pressed next acts on them.
  Cmd reloaded = reloadGarden(m);
  // Set after the reload, so a status written while the rows are taken in does not replace this
  // one.
  m.status = cat.StatusUndone(undoWhat(m, *step));
  return reloaded;
}

Error UndoAdoption::Read(const Model& m, db::StoreTx& tx, const std::vector<int64_t>& plantIDs) {
  std::vector<int64_t> involved;
  for (int64_t id : plantIDs) {
    const bool any = std::any_of(m.undo.steps.begin(), m.undo.steps.end(),
                                 [&](const auto& step) { return involves(*step, id); });
    if (any) involved.push_back(id);
  }
  // No step touches these plants, so the extra read is spared and ApplyTo has nothing to do.
  if (involved.empty()) return {};
  Result<std::vector<db::PlantRows>> rows = tx.ReadPlantRows(involved);
  if (!rows) return rows.error();
  rows_ = std::move(*rows);
  return {};
}

void UndoAdoption::ApplyTo(Model& m) const {
  std::vector<std::shared_ptr<const UndoStep>>& steps = m.undo.steps;
  for (const db::PlantRows& now : rows_) {
    // The newest step on the plant; clang 14 cannot read libstdc++'s reverse view.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {  // NOLINT(modernize-loop-convert)
      if (!involves(**it, now.plantID)) continue;
      // Copies of the model share the steps, so the new row goes into a fresh step that takes the
      // old one's place in this history only.
      auto adopted = std::make_shared<UndoStep>(**it);
      for (db::PlantRows& rows : adopted->after) {
        // Only the plant's row: that is what the dashboard wrote.
        if (rows.plantID == now.plantID) rows.plant = now.plant;
      }
      *it = std::move(adopted);
      // Older steps keep their rows: they are compared only once the newer step is gone, and
      // undoing that one puts back its before rows, without the adopted loss.
      break;
    }
  }
}

}  // namespace vesk::tui
