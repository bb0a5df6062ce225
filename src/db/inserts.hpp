#pragma once
// A plant's stored values and the two inserts of the store, on the shared
// handle or on the connection of a transaction (the sample garden is written
// in one).

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/columns.hpp"
#include "db/sqlite.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::db {

// What a column of the plants table stores for the plant.
inline Value StoredValue(const model::Plant& p, PlantColumn column) {
  switch (column) {
    case PlantColumn::ID: return p.ID;
    case PlantColumn::Name: return p.Name;
    case PlantColumn::Location: return p.Location;
    case PlantColumn::BaseIntervalDays: return p.BaseIntervalDays;
    case PlantColumn::IsOutdoor: return p.IsOutdoor ? 1 : 0;
    case PlantColumn::WaterLevel: return p.WaterLevel;
    case PlantColumn::ConsecutivePostpones: return p.ConsecutivePostpones;
    case PlantColumn::State: return model::StateText(p.State);
    case PlantColumn::NextAction: return p.NextAction;
    case PlantColumn::LastUpdatedAt: return model::FormatStamp(p.LastUpdatedAt);
    case PlantColumn::CreatedAt: return model::FormatStamp(p.CreatedAt);
  }
  return {};
}

// "UPDATE plants SET a = ?, b = ? WHERE id = ?" with the plant's values for
// the columns given, its id last.
template <class Columns>
std::string UpdateStatement(const Columns& columns) {
  std::string sql = "UPDATE plants SET ";
  bool first = true;
  for (PlantColumn c : columns) {
    if (!first) sql += ", ";
    first = false;
    sql += NameOf(c);
    sql += " = ?";
  }
  return sql + " WHERE id = ?";
}

template <class Columns>
Params UpdateParams(const model::Plant& plant, const Columns& columns) {
  Params params;
  for (PlantColumn c : columns) params.push_back(StoredValue(plant, c));
  params.emplace_back(plant.ID);
  return params;
}

// Inserts a plant with both stamps as given and sets its ID.
template <class DB>
Error insertPlant(DB& db, model::Plant& plant) {
  static const std::string sql = InsertStatement("plants", kPlantTable, false);
  Params params;
  params.reserve(kPlantTable.size() - 1);
  for (const auto& c : kPlantTable) {
    if (c.column != PlantColumn::ID) params.push_back(StoredValue(plant, c.column));
  }
  auto r = db.Exec(sql, params);
  if (!r) return r.error();
  plant.ID = r->LastInsertID;
  return {};
}

template <class DB>
Error insertCareLog(DB& db, int64_t plantID, std::string_view eventType, std::string_view message,
                    const model::Time& at) {
  static const std::string sql = InsertStatement("care_log", kCareLogTable, false);
  return db.Exec(sql, {plantID, eventType, message, model::FormatStamp(at)}).error();
}

}  // namespace vesk::db
