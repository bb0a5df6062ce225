// What the user does to a plant: water, postpone, add, edit, delete.
#include "tui/actions.hpp"

#include <charconv>

#include "db/settings.hpp"
#include "db/store.hpp"
#include "model/engine.hpp"
#include "model/text.hpp"
#include "tui/commands.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"

namespace vesk::tui {

namespace {

constexpr int kMaxIntervalDays = 365;

// Runs one action's writes as one transaction.
Error transact(Model& m, const std::function<Error(db::StoreTx&)>& body) {
  if (m.services.store == nullptr) return Error::New("no database is open");
  return m.services.store->Transact(body);
}

const PlantForm* openForm(const Model& m) {
  const auto* d = std::get_if<PlantFormDialog>(&m.dialog);
  return d != nullptr ? &d->plantForm : nullptr;
}

}  // namespace

Cmd waterSelected(Model& m) {
  model::Plant* focused = selectedPlant(m);
  if (focused == nullptr) return {};
  const i18n::Catalog cat = m.catalog();
  // Changed on a copy: the list keeps the stored plant if the write fails.
  model::Plant p = *focused;
  model::WaterPlant(p, m.now());
  if (Error e = transact(m, [&](db::StoreTx& tx) -> Error {
        if (Error e = tx.AddCareLog(p.ID, "watered", cat.LogWateredNormal())) return e;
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
  const bool suggest = model::PostponeWateringWithConfig(p, m.effectiveModelCfg(), m.weatherReady,
                                                         m.weatherNow.TemperatureC, m.now());
  if (Error e = transact(m, [&](db::StoreTx& tx) -> Error {
        if (Error e = tx.AddCareLog(p.ID, "postponed", cat.LogPostponed())) return e;
        if (suggest) {
          if (Error e = tx.AddCareLog(p.ID, "suggestion", cat.LogIntervalSuggestion(p.BaseIntervalDays + 1))) {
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
  if (interval.empty()) interval = std::to_string(db::NormalizeDefaultIntervalDays(m.defaultIntervalDays));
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

Cmd submitAddPlant(Model& m) {
  const PlantForm* form = openForm(m);
  if (form == nullptr) return {};
  std::optional<PlantFields> fields = parsePlantForm(m, *form);
  if (!fields) return {};
  const i18n::Catalog cat = m.catalog();
  const model::Time now = m.now();
  model::Plant p;
  p.Name = fields->name;
  p.Location = fields->location;
  p.BaseIntervalDays = fields->days;
  p.IsOutdoor = form->outdoor;
  p.WaterLevel = 100;
  p.State = std::string(model::StateNormal);
  p.ConsecutivePostpones = 0;
  p.LastUpdatedAt = now;
  p.CreatedAt = now;
  model::RefreshPlantStateWithConfig(p, m.effectiveModelCfg(), m.weatherReady, m.weatherNow.TemperatureC, now);
  if (Error e = transact(m, [&](db::StoreTx& tx) -> Error {
        if (Error e = tx.SavePlant(p)) return e;
        return tx.AddCareLog(p.ID, "added", cat.LogPlantAdded());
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
  model::RefreshPlantStateWithConfig(p, m.effectiveModelCfg(), m.weatherReady, m.weatherNow.TemperatureC,
                                     m.now());
  if (Error e = transact(m, [&](db::StoreTx& tx) -> Error {
        if (Error e = tx.SavePlant(p)) return e;
        return tx.AddCareLog(p.ID, "updated", cat.LogPlantUpdated(p.BaseIntervalDays));
      })) {
    m.err = e;
    return {};
  }
  *focused = p;
  cancelOverlay(m);
  m.status = cat.StatusPlantUpdated(fields->name);
  return Cmd::Batch(loadPlants(m.services.store), loadCareLog(m.services.store), reloadPlantCareLog(m));
}

Cmd deleteSelectedPlant(Model& m) {
  const model::Plant* p = selectedPlant(m);
  if (p == nullptr) {
    cancelOverlay(m);
    return {};
  }
  const std::string name = p->Name;
  Error e = m.services.store != nullptr ? m.services.store->DeletePlant(p->ID) : Error::New("no database is open");
  cancelOverlay(m);
  if (e) {
    m.err = e;
    return {};
  }
  m.status = m.catalog().StatusPlantDeleted(name);
  return Cmd::Batch(loadPlants(m.services.store), loadCareLog(m.services.store));
}

}  // namespace vesk::tui
