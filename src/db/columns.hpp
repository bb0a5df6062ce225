#pragma once
// The plants and care_log tables, declared once. The schema, every read, every
// insert and undo's row images are built from these lists. A new column is a
// row here plus its meaning: a member of `model::Plant` and `GardenPlantRow`
// and an arm in each switch over the column enum (in store.cpp and
// garden.cpp), which the compiler asks for.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vesk::db {

enum class PlantColumn {
  ID,
  Name,
  Location,
  BaseIntervalDays,
  IsOutdoor,
  WaterLevel,
  ConsecutivePostpones,
  State,
  NextAction,
  LastUpdatedAt,
  CreatedAt,
};

enum class CareLogColumn { ID, PlantID, EventType, Message, CreatedAt };

template <class Enum>
struct Column {
  Enum column;
  std::string_view name;
  std::string_view declaration;
};

// In the order of the enum: a column's position in every statement built
// from a table is its enum value.
inline constexpr std::array<Column<PlantColumn>, 11> kPlantTable = {{
    {PlantColumn::ID, "id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {PlantColumn::Name, "name", "TEXT NOT NULL"},
    {PlantColumn::Location, "location", "TEXT NOT NULL"},
    {PlantColumn::BaseIntervalDays, "base_interval_days", "INTEGER NOT NULL DEFAULT 7"},
    {PlantColumn::IsOutdoor, "is_outdoor", "INTEGER NOT NULL DEFAULT 0"},
    {PlantColumn::WaterLevel, "water_level", "REAL NOT NULL DEFAULT 100.0"},
    {PlantColumn::ConsecutivePostpones, "consecutive_postpones", "INTEGER NOT NULL DEFAULT 0"},
    {PlantColumn::State, "state", "TEXT NOT NULL DEFAULT 'normal'"},
    {PlantColumn::NextAction, "next_action", "TEXT NOT NULL DEFAULT ''"},
    {PlantColumn::LastUpdatedAt, "last_updated_at", "TEXT NOT NULL"},
    {PlantColumn::CreatedAt, "created_at", "TEXT NOT NULL"},
}};

inline constexpr std::array<Column<CareLogColumn>, 5> kCareLogTable = {{
    {CareLogColumn::ID, "id", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {CareLogColumn::PlantID, "plant_id", "INTEGER NOT NULL"},
    {CareLogColumn::EventType, "event_type", "TEXT NOT NULL"},
    {CareLogColumn::Message, "message", "TEXT NOT NULL"},
    {CareLogColumn::CreatedAt, "created_at", "TEXT NOT NULL"},
}};

template <class Enum, std::size_t N>
constexpr bool inEnumOrder(const std::array<Column<Enum>, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(table[i].column) != i) return false;
  }
  return true;
}
static_assert(inEnumOrder(kPlantTable));
static_assert(inEnumOrder(kCareLogTable));

template <class Enum>
constexpr int Index(Enum column) {
  return static_cast<int>(column);
}

template <class Enum>
constexpr std::string_view NameOf(Enum column) {
  if constexpr (std::is_same_v<Enum, PlantColumn>) {
    return kPlantTable[static_cast<std::size_t>(column)].name;
  } else {
    return kCareLogTable[static_cast<std::size_t>(column)].name;
  }
}

// "id, name, …": every column, or all but the first (the id SQLite assigns).
template <class Enum, std::size_t N>
std::string ColumnNames(const std::array<Column<Enum>, N>& table, bool withID = true) {
  std::string out;
  for (std::size_t i = withID ? 0 : 1; i < N; ++i) {
    if (!out.empty()) out += ", ";
    out += table[i].name;
  }
  return out;
}

// "INSERT INTO table (columns) VALUES (?, …)".
template <class Enum, std::size_t N>
std::string InsertStatement(std::string_view tableName, const std::array<Column<Enum>, N>& table,
                            bool withID) {
  std::string out =
      "INSERT INTO " + std::string(tableName) + " (" + ColumnNames(table, withID) + ") VALUES (?";
  for (std::size_t i = withID ? 1 : 2; i < N; ++i) out += ", ?";
  out += ")";
  return out;
}

// The body of a CREATE TABLE: one column a line, then the table's constraints.
template <class Enum, std::size_t N>
std::string TableBody(const std::array<Column<Enum>, N>& table, std::string_view constraints) {
  std::string out = "(\n";
  for (std::size_t i = 0; i < N; ++i) {
    out += "  ";
    out += table[i].name;
    out += ' ';
    out += table[i].declaration;
    if (i + 1 < N || !constraints.empty()) out += ',';
    out += '\n';
  }
  if (!constraints.empty()) {
    out += "  ";
    out += constraints;
    out += '\n';
  }
  out += ")";
  return out;
}

}  // namespace vesk::db
