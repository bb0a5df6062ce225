#pragma once
// Changing stored plants from the dashboard. Memory is a cache of the store:
// an action reads the plants it changes inside its own transaction, brings
// them to the moment as the upkeep would, changes that and writes only the
// columns it means to; memory takes the result once it has committed. A
// plant that another vesk deleted, or whose interval it changed, since the
// screen showed it is not acted on blind: the action is refused with a
// status that says so, and memory takes the store again.

#include <functional>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/store.hpp"
#include "model/plant.hpp"
#include "tui/messages.hpp"
#include "tui/undo.hpp"

namespace vesk::tui {

struct Model;

// How a change of stored plants ended.
enum class ChangeEnd {
  Done,              // committed; memory holds the changed plants
  Declined,          // the body answered Rollback: nothing written
  ChangedElsewhere,  // refused and reloaded (see `reload`)
  Failed,            // the error is in m.err
};
struct PlantsChange {
  ChangeEnd end = ChangeEnd::Done;
  Cmd reload;  // what taking the store again left to run
};

// Runs body on the stored forms of `shown` (same order), as one undoable
// transaction; body writes what it means to through tx. A plant the body
// adds it appends to `stored`: it joins the undo step and memory.
using PlantsBody = std::function<Result<TxEnd>(db::StoreTx& tx, std::vector<model::Plant>& stored)>;
PlantsChange changeStoredPlants(Model& m, UndoLabel label, const std::vector<model::Plant>& shown,
                                const PlantsBody& body);

// The plant with this id in memory; none when the list has no such plant.
const model::Plant* plantWithID(const Model& m, int64_t id);

// Another vesk changed `name` under an action: the status says so and the
// garden is read again.
Cmd refuseChangedPlant(Model& m, std::string_view name);

}  // namespace vesk::tui
