#pragma once
// The two inserts of the store, on the shared handle or on the connection of a
// transaction (the sample garden is written in one).

#include <cstdint>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::db {

// Inserts a plant with both stamps as given and sets its ID.
template <class DB>
Error insertPlant(DB& db, model::Plant& plant) {
  auto r = db.Exec(
      "INSERT INTO plants (name, location, base_interval_days, is_outdoor, water_level, "
      "consecutive_postpones, state, next_action, last_updated_at, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {plant.Name, plant.Location, plant.BaseIntervalDays, plant.IsOutdoor ? 1 : 0,
       plant.WaterLevel, plant.ConsecutivePostpones, model::StateText(plant.State),
       plant.NextAction, model::FormatStamp(plant.LastUpdatedAt),
       model::FormatStamp(plant.CreatedAt)});
  if (!r) return r.error();
  plant.ID = r->LastInsertID;
  return {};
}

template <class DB>
Error insertCareLog(DB& db, int64_t plantID, std::string_view eventType, std::string_view message,
                    const model::Time& at) {
  return db
      .Exec("INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES (?, ?, ?, ?)",
            {plantID, eventType, message, model::FormatStamp(at)})
      .error();
}

}  // namespace vesk::db
