#pragma once
// Taking back the dashboard's own changes, newest first. Each step keeps the
// rows of the plants it touched as they were before and after the change; an
// undo puts the before rows back in one transaction, and only while the
// after rows are still what is stored, so it never overwrites a change made
// since by another vesk or a report. Rain applied by the upkeep is no step.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/rows.hpp"
#include "db/store.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;

enum class UndoKind {
  Water,
  WaterMarked,
  Postpone,
  Add,
  Edit,
  Delete,
  TaskTicked,
  TaskUnticked,
  Journal
};

struct UndoStep {
  UndoKind kind = UndoKind::Water;
  std::string subject;  // the plant's name
  int count = 1;        // plants watered at once
  std::vector<db::PlantRows> before;
  std::vector<db::PlantRows> after;
};

inline constexpr std::size_t kUndoLevels = 30;

// The steps of this run, oldest first. Shared and never changed once made:
// the model is copied on every message, the rows are not.
struct UndoHistory {
  std::vector<std::shared_ptr<const UndoStep>> steps;
};

// What an action is, for its step.
struct UndoLabel {
  UndoKind kind = UndoKind::Water;
  std::string subject;
  int count = 1;
};

// Runs body as one transaction with the rows of `plantIDs` read before and
// after it; once it has committed, the step goes onto the history. body may
// append the ID of a plant it creates to plantIDs: that ID had no rows before.
// A body that answers Rollback (it found the stored rows not as it expected)
// leaves no write and no step.
using TxEnd = db::Store::TxEnd;
Result<TxEnd> transactUndoable(Model& m, UndoLabel label, std::vector<int64_t>& plantIDs,
                               const std::function<Result<TxEnd>(db::StoreTx&)>& body);

// The key "u": the newest step taken back, or a message why not.
Cmd undoLast(Model& m);

// The dashboard stored a plant's elapsed loss itself: the newest step on that
// plant takes the stored row as its own, so the loss does not block its undo.
// (Restoring the older row is safe: the loss follows again from its stamp.)
// Called inside the transaction that wrote the loss, so what it adopts is
// that write, never another vesk's made after it. The history changes only
// once that transaction has committed: apply what this returns then.
class UndoAdoption {
 public:
  // Reads, in tx, the rows of the plants the newest steps involve.
  Error Read(const Model& m, db::StoreTx& tx, const std::vector<int64_t>& plantIDs);
  void ApplyTo(Model& m) const;

 private:
  // Per plant: its row as the transaction left it.
  std::vector<db::PlantRows> rows_;
};

}  // namespace vesk::tui
