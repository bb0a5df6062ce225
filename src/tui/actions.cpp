// What the user does to a plant: water, postpone, add, edit, delete.
#include "tui/actions.hpp"

#include <algorithm>
#include <charconv>

#include "db/settings.hpp"
#include "db/store.hpp"
#include "model/engine.hpp"
#include "model/events.hpp"
#include "model/text.hpp"
#include "tui/change.hpp"
#include "tui/commands.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/undo.hpp"
#include "tui/upkeep.hpp"

namespace vesk::tui {

namespace {

// Turns the user's choice into a stored change, a status line and the commands that reload what is
// shown. An action copies the plants as they are on screen and passes them to changeStoredPlants
// with an undo label and a callback; the callback changes the stored plants inside the transaction
// and answers Commit or an error. If the change does not end as Done, the action returns the
// reload it was given and leaves out its success message. Dialogs hold plant IDs and form text
// between opening and submitting. Marks take precedence over the focused plant, so waterSelected
// hands over to waterMarked while there are any.
Cmd waterMarked(Model& m);

// The largest interval the form accepts: 365 passes, 366 is refused.
constexpr int kMaxIntervalDays = 365;

// The result points into m.dialog and dies when another dialog is assigned. It is null when the
// open dialog is not a plant form.
const PlantForm* openForm(const Model& m) {
  const auto* d = std::get_if<PlantFormDialog>(&m.dialog);
  return d != nullptr ? &d->plantForm : nullptr;
}

}  // namespace

Cmd waterSelected(Model& m) {
  if (!m.grid.marked.empty()) return waterMarked(m);
  const model::Plant* focused = selectedPlant(m);
  if (focused == nullptr) return {};
  const i18n::Catalog cat = m.catalog();
  // A copy of the plant as the user saw it. It outlives the pointer, whatever the change does to
  // the model's list, and its name is still needed for the status line.
  const std::vector<model::Plant> shown{*focused};
  PlantsChange change = changeStoredPlants(
      m, {UndoKind::Water, shown[0].Name}, shown,
      [&](db::StoreTx& tx, std::vector<model::Plant>& stored) -> Result<TxEnd> {
        // One plant went in, so the callback works on index 0. It changes the stored plant and
        // leaves the copy in shown as it was.
        model::Plant& p = stored[0];
        model::WaterPlant(p, m.now);
        if (Error e = tx.AddCareLog(p.ID, model::EventWatered, cat.LogWateredNormal(), m.now))
          return e;
        if (Error e = tx.UpdatePlant(p)) return e;
        return TxEnd::Commit;
      });
  if (change.end != ChangeEnd::Done) return std::move(change.reload);
  m.status = cat.StatusWatered(shown[0].Name);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

Cmd postponeSelected(Model& m) {
  const model::Plant* focused = selectedPlant(m);
  if (focused == nullptr) return {};
  const i18n::Catalog cat = m.catalog();
  const std::vector<model::Plant> shown{*focused};
  PlantsChange change = changeStoredPlants(
      m, {UndoKind::Postpone, shown[0].Name}, shown,
      [&](db::StoreTx& tx, std::vector<model::Plant>& stored) -> Result<TxEnd> {
        model::Plant& p = stored[0];
        const bool suggest =
            model::PostponeWateringWithConfig(p, m.effectiveModelCfg(), m.liveTempC(), m.now);
        if (Error e = tx.AddCareLog(p.ID, model::EventPostponed, cat.LogPostponed(), m.now))
          return e;
        if (suggest) {
          // The entry names the present interval plus one, 8 for a plant at 7. The longer interval
          // is only suggested here; the plant is not given it.
          if (Error e = tx.AddCareLog(p.ID, model::EventSuggestion,
                                      cat.LogIntervalSuggestion(p.BaseIntervalDays + 1), m.now)) {
            return e;
          }
        }
        if (Error e = tx.UpdatePlant(p)) return e;
        return TxEnd::Commit;
      });
  if (change.end != ChangeEnd::Done) return std::move(change.reload);
  m.status = cat.StatusPostponed(shown[0].Name);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

namespace {

PlantForm newPlantForm(int defaultDays) {
  PlantForm f;
  // parsePlantForm applies the same normalisation to an emptied field, so clearing the interval
  // means the same number as leaving the default in place.
  f.interval = std::to_string(db::NormalizeDefaultIntervalDays(defaultDays));
  return f;
}

PlantForm newPlantFormFrom(const model::Plant& p) {
  PlantForm f;
  f.name = p.Name;
  f.location = p.Location;
  f.interval = std::to_string(p.BaseIntervalDays);
  f.outdoor = p.IsOutdoor;
  return f;
}

}  // namespace

void openAddPlant(Model& m) {
  m.dialog = PlantFormDialog{PlantFormDialog::Mode::Add, newPlantForm(m.defaultIntervalDays)};
  m.status.clear();
}

void openEditPlant(Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr) {
    m.status = m.catalog().StatusNoPlantSelected();
    return;
  }
  PlantForm form = newPlantFormFrom(*p);
  // The form goes in twice: the first copy is edited, the second stays as it was opened, so that
  // submitEditPlant can tell which fields the user changed. The plant is kept by ID, because a
  // pointer would not survive a reload of the list.
  m.dialog = PlantFormDialog{PlantFormDialog::Mode::Edit, form, p->ID, form};
  m.status.clear();
}

void openDeleteConfirm(Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr) {
    m.status = m.catalog().StatusNoPlantSelected();
    return;
  }
  m.dialog = DeleteDialog{p->ID};
  m.status.clear();
}

namespace {

// The form's values checked in the order name, location, interval; the first
// failure goes to the status line.
std::optional<PlantFields> parsePlantForm(Model& m, const PlantForm& form) {
  const i18n::Catalog cat = m.catalog();
  PlantFields out;
  // Trimmed before the test, so a name of spaces alone counts as missing.
  out.name = std::string(model::TrimSpace(form.name));
  if (out.name.empty()) {
    m.status = cat.StatusNameRequired();
    return std::nullopt;
  }
  out.location = std::string(model::TrimSpace(form.location));
  if (out.location.empty()) {
    m.status = cat.StatusLocationRequired();
    return std::nullopt;
  }
  std::string interval(model::TrimSpace(form.interval));
  if (interval.empty())
    interval = std::to_string(db::NormalizeDefaultIntervalDays(m.defaultIntervalDays));
  const char* first = interval.data();
  const char* last = first + interval.size();
  // from_chars takes no leading plus, so one is skipped: "+7" gives 7, while "++7" and a lone "+"
  // fail. The default has filled an empty field by now, so there is a first character to read.
  if (*first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, out.days);
  // The end test refuses trailing text such as "7d", ec catches overflow and text without digits,
  // and the range refuses 0 and 366.
  if (ec != std::errc() || end != last || out.days < 1 || out.days > kMaxIntervalDays) {
    m.status = cat.StatusInvalidInterval();
    return std::nullopt;
  }
  return out;
}

}  // namespace

Cmd submitAddPlant(Model& m) {
  const PlantForm* form = openForm(m);
  if (form == nullptr) return {};
  // On a bad value the dialog stays open with its text, so the user can correct it.
  std::optional<PlantFields> fields = parsePlantForm(m, *form);
  if (!fields) return {};
  const i18n::Catalog cat = m.catalog();
  const model::Time now = m.now;
  model::Plant p;
  p.Name = fields->name;
  p.Location = fields->location;
  p.BaseIntervalDays = fields->days;
  p.IsOutdoor = form->outdoor;
  p.WaterLevel = 100;
  p.State = model::PlantState::Normal;
  p.ConsecutivePostpones = 0;
  p.LastUpdatedAt = now;
  p.CreatedAt = now;
  // Refreshed after the starting values are set, since the refresh works on the plant as it
  // stands.
  model::RefreshPlantStateWithConfig(p, m.effectiveModelCfg(), m.liveTempC(), now);
  PlantsChange change = changeStoredPlants(
      m, {UndoKind::Add, p.Name}, {},
      [&](db::StoreTx& tx, std::vector<model::Plant>& stored) -> Result<TxEnd> {
        // The plant has no ID before it is saved, so its log entry must come second. The lambda
        // holds p by reference, which lets focusPlant use the new ID afterwards.
        if (Error e = tx.SavePlant(p)) return e;
        if (Error e = tx.AddCareLog(p.ID, model::EventAdded, cat.LogPlantAdded(), m.now)) return e;
        // No plant was passed in as shown, so the new one is added to the list by hand.
        stored.push_back(p);
        return TxEnd::Commit;
      });
  if (change.end != ChangeEnd::Done) return std::move(change.reload);
  // The overlay closes and the layout is recomputed before the focus moves and the grid scrolls,
  // so both work with the grid that now holds the new plant. From here on form may dangle; the
  // message takes its name from fields.
  cancelOverlay(m);
  recalcLayout(m);
  focusPlant(m, p.ID);
  scrollToFocused(m);
  m.status = cat.StatusPlantAdded(fields->name);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

Cmd submitEditPlant(Model& m) {
  const auto* d = std::get_if<PlantFormDialog>(&m.dialog);
  if (d == nullptr) return {};
  std::optional<PlantFields> fields = parsePlantForm(m, d->plantForm);
  if (!fields) return {};
  const i18n::Catalog cat = m.catalog();
  const model::Plant* inMemory = plantWithID(m, d->plantID);
  if (inMemory == nullptr) {
    // Copied first, because d points into the dialog that the next line replaces.
    const std::string name = d->opened.name;
    m.dialog = NoDialog{};
    return refuseChangedPlant(m, name);
  }
  // The plant as the form opened on it: its interval is the one the user saw.
  std::optional<PlantFields> opened = parsePlantForm(m, d->opened);
  model::Plant shown = *inMemory;
  if (opened) shown.BaseIntervalDays = opened->days;
  // Only what the user changed in the form is written.
  const db::PlantDetails details{
      !opened || fields->name != opened->name, !opened || fields->location != opened->location,
      !opened || fields->days != opened->days, d->plantForm.outdoor != d->opened.outdoor};
  const bool outdoor = d->plantForm.outdoor;
  const std::string oldName = d->opened.name;
  PlantsChange change = changeStoredPlants(
      m, {UndoKind::Edit, oldName}, {shown},
      [&](db::StoreTx& tx, std::vector<model::Plant>& stored) -> Result<TxEnd> {
        model::Plant& p = stored[0];
        // A longer cycle answers the postpone streak, so the streak starts over.
        if (details.interval && fields->days > p.BaseIntervalDays) p.ConsecutivePostpones = 0;
        // The fields are assigned after the streak test above, which needs the old interval still
        // in p: going from 7 to 10 resets the streak, from 7 to 5 keeps it.
        if (details.name) p.Name = fields->name;
        if (details.location) p.Location = fields->location;
        if (details.interval) p.BaseIntervalDays = fields->days;
        if (details.outdoor) p.IsOutdoor = outdoor;
        // Must follow the assignments, so that the state is worked out from the new interval and
        // place.
        model::RefreshPlantStateWithConfig(p, m.effectiveModelCfg(), m.liveTempC(), m.now);
        if (Error e = tx.UpdatePlant(p, details)) return e;
        if (Error e = tx.AddCareLog(p.ID, model::EventUpdated,
                                    cat.LogPlantUpdated(p.BaseIntervalDays), m.now)) {
          return e;
        }
        return TxEnd::Commit;
      });
  if (change.end != ChangeEnd::Done) {
    m.dialog = NoDialog{};  // the status says why
    return std::move(change.reload);
  }
  cancelOverlay(m);
  m.status = cat.StatusPlantUpdated(fields->name);
  return Cmd::Batch(loadPlants(m.services.store), loadCareLog(m.services.store),
                    reloadPlantCareLog(m));
}

Cmd deleteSelectedPlant(Model& m) {
  const auto* d = std::get_if<DeleteDialog>(&m.dialog);
  // Looked up by the ID the dialog was opened with, so the plant named there is the one deleted
  // even if the focus has moved. If it is gone, the dialog just closes.
  const model::Plant* p = d != nullptr ? plantWithID(m, d->plantID) : nullptr;
  if (p == nullptr) {
    cancelOverlay(m);
    return {};
  }
  // Copied because p points into the model's list, which the deletion may change before the name
  // is shown.
  const std::string name = p->Name;
  PlantsChange change =
      changeStoredPlants(m, {UndoKind::Delete, name}, {*p},
                         [&](db::StoreTx& tx, std::vector<model::Plant>& stored) -> Result<TxEnd> {
                           if (Error e = tx.DeletePlant(stored[0].ID)) return e;
                           return TxEnd::Commit;
                         });
  if (change.end != ChangeEnd::Done) {
    m.dialog = NoDialog{};  // the status says why
    return std::move(change.reload);
  }
  cancelOverlay(m);
  m.status = m.catalog().StatusPlantDeleted(name);
  return Cmd::Batch(loadPlants(m.services.store), loadCareLog(m.services.store));
}

// ---- marks: several plants watered at once

bool isMarked(const Model& m, int64_t plantID) {
  const std::vector<int64_t>& marked = m.grid.marked;
  return std::find(marked.begin(), marked.end(), plantID) != marked.end();
}

void toggleMark(Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr) return;
  std::vector<int64_t>& marked = m.grid.marked;
  const i18n::Catalog cat = m.catalog();
  if (auto it = std::find(marked.begin(), marked.end(), p->ID); it != marked.end()) {
    marked.erase(it);
    m.status = cat.StatusUnmarked(p->Name, static_cast<int>(marked.size()));
    return;
  }
  // Marks are kept in the order they were set; waterMarked goes by the plant list instead.
  marked.push_back(p->ID);
  m.status = cat.StatusMarked(p->Name, static_cast<int>(marked.size()));
}

void clearMarks(Model& m) {
  m.grid.marked.clear();
  m.status = m.catalog().StatusMarksCleared();
}

namespace {

Cmd waterMarked(Model& m) {
  const i18n::Catalog cat = m.catalog();
  // In the grid's order; marks of plants that are gone water nothing.
  std::vector<model::Plant> shown;
  std::string names;
  for (const model::Plant& p : m.plants) {
    if (!isMarked(m, p.ID)) continue;
    shown.push_back(p);
    if (!names.empty()) names += ", ";
    names += p.Name;
  }
  // Cleared before the fallback: with stale marks left, waterSelected would call this function
  // again without end. It also means the marks are gone when the change itself fails.
  m.grid.marked.clear();
  if (shown.empty()) return waterSelected(m);
  const int count = static_cast<int>(shown.size());
  PlantsChange change = changeStoredPlants(
      m, {UndoKind::WaterMarked, names, count}, shown,
      [&](db::StoreTx& tx, std::vector<model::Plant>& stored) -> Result<TxEnd> {
        // An error on one plant leaves the loop without a commit, so either the whole group is
        // watered or none of it.
        for (model::Plant& p : stored) {
          model::WaterPlant(p, m.now);
          if (Error le = tx.AddCareLog(p.ID, model::EventWatered, cat.LogWateredNormal(), m.now))
            return le;
          if (Error se = tx.UpdatePlant(p)) return se;
        }
        return TxEnd::Commit;
      });
  if (change.end != ChangeEnd::Done) return std::move(change.reload);
  m.status = cat.StatusWateredMany(count, names);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

}  // namespace

}  // namespace vesk::tui
