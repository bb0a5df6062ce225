// What the user does to a plant: water, postpone, add, edit, delete.
#include "tui/actions.hpp"

#include <algorithm>
#include <charconv>

#include "db/settings.hpp"
#include "db/store.hpp"
#include "model/engine.hpp"
#include "model/text.hpp"
#include "tui/commands.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/undo.hpp"

namespace vesk::tui {

namespace {

Cmd waterMarked(Model& m);

constexpr int kMaxIntervalDays = 365;

const PlantForm* openForm(const Model& m) {
  const auto* d = std::get_if<PlantFormDialog>(&m.dialog);
  return d != nullptr ? &d->plantForm : nullptr;
}

}  // namespace

Cmd waterSelected(Model& m) {
  if (!m.grid.marked.empty()) return waterMarked(m);
  model::Plant* focused = selectedPlant(m);
  if (focused == nullptr) return {};
  const i18n::Catalog cat = m.catalog();
  // Changed on a copy: the list keeps the stored plant if the write fails.
  model::Plant p = *focused;
  model::WaterPlant(p, m.now);
  std::vector<int64_t> ids{p.ID};
  if (Error e = transactUndoable(m, {UndoKind::Water, p.Name}, ids, [&](db::StoreTx& tx) -> Error {
        if (Error e = tx.AddCareLog(p.ID, "watered", cat.LogWateredNormal(), m.now)) return e;
        return tx.SavePlant(p);
      })) {
    m.err = e;
    return {};
  }
  *focused = p;
  m.status = cat.StatusWatered(p.Name);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

Cmd postponeSelected(Model& m) {
  model::Plant* focused = selectedPlant(m);
  if (focused == nullptr) return {};
  const i18n::Catalog cat = m.catalog();
  model::Plant p = *focused;
  const bool suggest =
      model::PostponeWateringWithConfig(p, m.effectiveModelCfg(), m.liveTempC(), m.now);
  std::vector<int64_t> ids{p.ID};
  if (Error e =
          transactUndoable(m, {UndoKind::Postpone, p.Name}, ids, [&](db::StoreTx& tx) -> Error {
            if (Error e = tx.AddCareLog(p.ID, "postponed", cat.LogPostponed(), m.now)) return e;
            if (suggest) {
              if (Error e =
                      tx.AddCareLog(p.ID, "suggestion",
                                    cat.LogIntervalSuggestion(p.BaseIntervalDays + 1), m.now)) {
                return e;
              }
            }
            return tx.SavePlant(p);
          })) {
    m.err = e;
    return {};
  }
  *focused = p;
  m.status = cat.StatusPostponed(p.Name);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

namespace {

PlantForm newPlantForm(int defaultDays) {
  PlantForm f;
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
  m.dialog = PlantFormDialog{PlantFormDialog::Mode::Edit, newPlantFormFrom(*p)};
  m.status.clear();
}

void openDeleteConfirm(Model& m) {
  if (selectedPlant(m) == nullptr) {
    m.status = m.catalog().StatusNoPlantSelected();
    return;
  }
  m.dialog = DeleteDialog{};
  m.status.clear();
}

namespace {

// The form's values checked in the order name, location, interval; the first
// failure goes to the status line.
std::optional<PlantFields> parsePlantForm(Model& m, const PlantForm& form) {
  const i18n::Catalog cat = m.catalog();
  PlantFields out;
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
  if (*first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, out.days);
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
  model::RefreshPlantStateWithConfig(p, m.effectiveModelCfg(), m.liveTempC(), now);
  std::vector<int64_t> ids;
  if (Error e = transactUndoable(m, {UndoKind::Add, p.Name}, ids, [&](db::StoreTx& tx) -> Error {
        if (Error e = tx.SavePlant(p)) return e;
        ids.push_back(p.ID);
        return tx.AddCareLog(p.ID, "added", cat.LogPlantAdded(), m.now);
      })) {
    m.err = e;
    return {};
  }
  cancelOverlay(m);
  m.status = cat.StatusPlantAdded(fields->name);
  return Cmd::Batch(loadPlants(m.services.store), loadCareLog(m.services.store));
}

Cmd submitEditPlant(Model& m) {
  const PlantForm* form = openForm(m);
  model::Plant* focused = selectedPlant(m);
  if (form == nullptr || focused == nullptr) {
    cancelOverlay(m);
    return {};
  }
  std::optional<PlantFields> fields = parsePlantForm(m, *form);
  if (!fields) return {};
  const i18n::Catalog cat = m.catalog();
  model::Plant p = *focused;
  // A longer cycle answers the postpone streak, so the streak starts over.
  if (fields->days > p.BaseIntervalDays) p.ConsecutivePostpones = 0;
  p.Name = fields->name;
  p.Location = fields->location;
  p.BaseIntervalDays = fields->days;
  p.IsOutdoor = form->outdoor;
  model::RefreshPlantStateWithConfig(p, m.effectiveModelCfg(), m.liveTempC(), m.now);
  std::vector<int64_t> ids{p.ID};
  if (Error e =
          transactUndoable(m, {UndoKind::Edit, focused->Name}, ids, [&](db::StoreTx& tx) -> Error {
            if (Error e = tx.SavePlant(p)) return e;
            return tx.AddCareLog(p.ID, "updated", cat.LogPlantUpdated(p.BaseIntervalDays), m.now);
          })) {
    m.err = e;
    return {};
  }
  *focused = p;
  cancelOverlay(m);
  m.status = cat.StatusPlantUpdated(fields->name);
  return Cmd::Batch(loadPlants(m.services.store), loadCareLog(m.services.store),
                    reloadPlantCareLog(m));
}

Cmd deleteSelectedPlant(Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr) {
    cancelOverlay(m);
    return {};
  }
  const std::string name = p->Name;
  const int64_t id = p->ID;
  std::vector<int64_t> ids{id};
  Error e = transactUndoable(m, {UndoKind::Delete, name}, ids,
                             [&](db::StoreTx& tx) { return tx.DeletePlant(id); });
  cancelOverlay(m);
  if (e) {
    m.err = e;
    return {};
  }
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
  const model::Time now = m.now;
  // In the grid's order; marks of plants that are gone water nothing.
  std::vector<model::Plant> watered;
  std::vector<int64_t> ids;
  std::string names;
  for (const model::Plant& p : m.plants) {
    if (!isMarked(m, p.ID)) continue;
    watered.push_back(p);
    model::WaterPlant(watered.back(), now);
    ids.push_back(p.ID);
    if (!names.empty()) names += ", ";
    names += p.Name;
  }
  m.grid.marked.clear();
  if (watered.empty()) return waterSelected(m);
  const int count = static_cast<int>(watered.size());
  if (Error e = transactUndoable(
          m, {UndoKind::WaterMarked, names, count}, ids, [&](db::StoreTx& tx) -> Error {
            for (model::Plant& p : watered) {
              if (Error le = tx.AddCareLog(p.ID, "watered", cat.LogWateredNormal(), m.now))
                return le;
              if (Error se = tx.SavePlant(p)) return se;
            }
            return {};
          })) {
    m.err = e;
    return {};
  }
  for (const model::Plant& w : watered) {
    for (model::Plant& p : m.plants) {
      if (p.ID == w.ID) p = w;
    }
  }
  m.status = cat.StatusWateredMany(count, names);
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

}  // namespace

}  // namespace vesk::tui
