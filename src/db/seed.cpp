// Sample garden written into a new database, so a first start shows every
// state the dashboard can draw.
#include "db/inserts.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"
#include "model/engine.hpp"
#include "model/events.hpp"

namespace vesk::db {
namespace {

struct SamplePlant {
  const char* name;
  const char* location;
  int baseIntervalDays;
  bool outdoor;
  double waterLevel;
  model::PlantState state;
};

constexpr SamplePlant kPlants[] = {
    {"Ficus", "living_room", 10, false, 100, model::PlantState::Normal},
    {"Spider Plant", "living_room", 7, false, 85, model::PlantState::Normal},
    {"Peace Lily", "office", 5, false, 65, model::PlantState::Normal},
    {"Aloe", "office", 14, false, 47, model::PlantState::Normal},
    {"Begonia", "living_room", 4, false, 32, model::PlantState::Normal},
    {"Rosemary", "terrace", 6, true, 18, model::PlantState::Normal},
    {"Cactus", "office", 21, false, 7, model::PlantState::Normal},
    {"Monstera", "office", 5, false, 0, model::PlantState::Normal},
    {"Juniper", "terrace", 7, true, 55, model::PlantState::ShiftedByRain},
};

// The sample history is Russian whatever the language setting.
struct SampleLog {
  int plant;  // index into kPlants
  std::string_view eventType;
  const char* message;
};

constexpr SampleLog kLog[] = {
    {0, model::EventWatered, "Полив нормальный (внесено 2л воды)"},
    {1, model::EventNote, "Демо: 85% влажности"},
    {2, model::EventNote, "Демо: 65% влажности"},
    {3, model::EventNote, "Демо: 47% влажности"},
    {4, model::EventNote, "Демо: 32% влажности"},
    {5, model::EventNote, "Демо: 18% влажности"},
    {6, model::EventNote, "Демо: 7% влажности"},
    {7, model::EventAlert, "Критическая жажда — ПОЛИТЬ СЕГОДНЯ!"},
    {8, model::EventRain, "Полит дождём — сильные осадки (12мм)"},
    {8, model::EventWeather, "Перенесён из-за дождя: +20% воды"},
};

// Whether the garden has any plant: one page read, where COUNT(*) would
// read the whole table.
Result<int64_t> anyPlants(Connection& conn) {
  int64_t count = 0;
  Error err = conn.QueryRow("SELECT EXISTS (SELECT 1 FROM plants)", {}, [&](const Row& row) {
    count = row.Int64(0);
    return Error{};
  });
  if (err) return err;
  return count;
}

}  // namespace

// The tables and the garden in one transaction: a run killed half-way leaves
// a database that is still new, so the next start makes both whole. Two first
// runs wait for each other's lock, and the second finds the first's plants.
Error Store::seed(std::string_view schema) {
  return db_->Transaction([schema](Connection& conn) -> Error {
    if (Error e = conn.ExecScript(schema)) return e;
    auto count = anyPlants(conn);
    if (!count || *count != 0) return count.error();

    const model::Time now = model::Time::Now();
    int64_t ids[std::size(kPlants)] = {};
    for (size_t i = 0; i < std::size(kPlants); ++i) {
      const SamplePlant& s = kPlants[i];
      model::Plant p;
      p.Name = s.name;
      p.Location = s.location;
      p.BaseIntervalDays = s.baseIntervalDays;
      p.IsOutdoor = s.outdoor;
      p.WaterLevel = s.waterLevel;
      p.State = s.state;
      p.LastUpdatedAt = now;
      p.CreatedAt = now;
      model::RefreshPlantState(p, now);
      if (Error e = insertPlant(conn, p)) return e;
      ids[i] = p.ID;
    }
    for (size_t i = 0; i < std::size(kLog); ++i) {
      const SampleLog& s = kLog[i];
      // The Ficus was last watered at midsummer noon of this year.
      model::Time at = i == 0 ? model::Time::Date(now.Year(), 6, 21, 12, 0, 0, 0, now.zone()) : now;
      if (Error e = insertCareLog(conn, ids[s.plant], s.eventType, s.message, at)) return e;
    }
    return Error{};
  });
}

}  // namespace vesk::db
