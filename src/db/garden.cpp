// Reading the whole garden out and putting a whole one back.
#include <optional>

#include "db/sqlite.hpp"
#include "db/store.hpp"
#include "files/files.hpp"

namespace vesk::db {
namespace {

Error scanPlantRow(const Row& row, GardenPlantRow& p) {
  int64_t outdoor = 0;
  if (Error e = row.ScanInt64(0, p.ID)) return e;
  if (Error e = row.ScanText(1, p.Name)) return e;
  if (Error e = row.ScanText(2, p.Location)) return e;
  if (Error e = row.ScanInt64(3, p.BaseIntervalDays)) return e;
  if (Error e = row.ScanInt64(4, outdoor)) return e;
  if (Error e = row.ScanDouble(5, p.WaterLevel)) return e;
  if (Error e = row.ScanInt64(6, p.ConsecutivePostpones)) return e;
  if (Error e = row.ScanText(7, p.State)) return e;
  if (Error e = row.ScanText(8, p.NextAction)) return e;
  if (Error e = row.ScanText(9, p.LastUpdatedAt)) return e;
  if (Error e = row.ScanText(10, p.CreatedAt)) return e;
  p.IsOutdoor = outdoor == 1;
  return {};
}

Error scanCareLogRow(const Row& row, GardenCareLogRow& e) {
  if (Error err = row.ScanInt64(0, e.ID)) return err;
  if (Error err = row.ScanInt64(1, e.PlantID)) return err;
  if (Error err = row.ScanText(2, e.EventType)) return err;
  if (Error err = row.ScanText(3, e.Message)) return err;
  return row.ScanText(4, e.CreatedAt);
}

// Runs one prepared insert per row: preparing it once matters at a hundred
// thousand care-log entries.
template <class Rows, class ParamsOf>
Error insertAll(Connection& conn, std::string_view sql, const Rows& rows, ParamsOf paramsOf) {
  auto st = conn.Prepare(sql);
  if (!st) return st.error();
  for (const auto& row : rows) {
    if (Error err = st->Bind(paramsOf(row))) return err;
    auto stepped = st->Step();
    if (!stepped) return stepped.error();
    st->Reset();
  }
  return {};
}

}  // namespace

Error Store::ReadGarden(const std::function<Error(const GardenPlantRow&)>& onPlant,
                        const std::function<Error(const GardenCareLogRow&)>& onEntry) {
  auto conn = db_->Acquire();
  if (!conn) return conn.error();
  Connection& c = **conn;
  // A read transaction: both tables from the same moment, even with the
  // dashboard writing meanwhile.
  if (Error err = c.ExecScript("BEGIN")) return err;
  Error err = c.Query(
      "SELECT id, name, location, base_interval_days, is_outdoor, water_level, "
      "consecutive_postpones, state, next_action, last_updated_at, created_at "
      "FROM plants ORDER BY id",
      {}, [&](const Row& row) {
        GardenPlantRow p;
        if (Error scanErr = scanPlantRow(row, p)) return scanErr;
        return onPlant(p);
      });
  if (!err) {
    err = c.Query(
        "SELECT id, plant_id, event_type, message, created_at FROM care_log "
        "WHERE plant_id IN (SELECT id FROM plants) ORDER BY id",
        {}, [&](const Row& row) {
          GardenCareLogRow e;
          if (Error scanErr = scanCareLogRow(row, e)) return scanErr;
          return onEntry(e);
        });
  }
  // Nothing was written: ending the read cannot lose anything.
  (void)c.ExecScript(err ? "ROLLBACK" : "COMMIT");
  return err;
}

namespace {

// The garden settings of an import, kept in the import's own commit until
// the settings file has them: a run killed between the commit and the
// file's replacement leaves them here for the next start to finish.
constexpr std::string_view kPendingSchema = R"sql(
CREATE TABLE IF NOT EXISTS pending_settings (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  default_interval_days INTEGER NOT NULL,
  fallback_temp_c REAL NOT NULL,
  city_name TEXT NOT NULL,
  city_admin1 TEXT NOT NULL,
  city_country TEXT NOT NULL,
  city_latitude REAL NOT NULL,
  city_longitude REAL NOT NULL,
  city_timezone TEXT NOT NULL
))sql";

}  // namespace

Error Store::ReplaceGarden(const std::vector<GardenPlantRow>& plants,
                           const std::vector<GardenCareLogRow>& entries,
                           const GardenSettings& settings) {
  Error err = db_->Transaction([&](Connection& conn) -> Error {
    if (auto r = conn.Exec("DELETE FROM care_log"); !r) return r.error();
    if (auto r = conn.Exec("DELETE FROM plants"); !r) return r.error();
    if (Error e =
            insertAll(conn,
                      "INSERT INTO plants (id, name, location, base_interval_days, is_outdoor, "
                      "water_level, consecutive_postpones, state, next_action, last_updated_at, "
                      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      plants, [](const GardenPlantRow& p) -> Params {
                        return {p.ID,
                                p.Name,
                                p.Location,
                                p.BaseIntervalDays,
                                p.IsOutdoor ? 1 : 0,
                                p.WaterLevel,
                                p.ConsecutivePostpones,
                                p.State,
                                p.NextAction,
                                p.LastUpdatedAt,
                                p.CreatedAt};
                      })) {
      return e;
    }
    if (Error e = insertAll(conn,
                            "INSERT INTO care_log (id, plant_id, event_type, message, created_at) "
                            "VALUES (?, ?, ?, ?, ?)",
                            entries, [](const GardenCareLogRow& e) -> Params {
                              return {e.ID, e.PlantID, e.EventType, e.Message, e.CreatedAt};
                            })) {
      return e;
    }
    if (Error e = conn.ExecScript(kPendingSchema)) return e;
    const model::Location& city = settings.WeatherCity;
    return conn
        .Exec(
            "INSERT OR REPLACE INTO pending_settings (id, default_interval_days, fallback_temp_c, "
            "city_name, city_admin1, city_country, city_latitude, city_longitude, city_timezone) "
            "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)",
            {settings.DefaultIntervalDays, settings.FallbackTempC, city.Name, city.Admin1,
             city.Country, city.Latitude, city.Longitude, city.Timezone})
        .error();
  });
  if (err) return err;
  if (Error e = applyPendingSettings()) {
    return e.Wrap("the garden is stored, its settings are written at the next start");
  }
  return {};
}

Error Store::applyPendingSettings() {
  // Under the write lock throughout: a newer import's row cannot arrive
  // between reading this one and clearing it.
  return db_->Transaction([&](Connection& conn) -> Error {
    std::optional<GardenSettings> pending;
    Error err = conn.Query(
        "SELECT default_interval_days, fallback_temp_c, city_name, city_admin1, city_country, "
        "city_latitude, city_longitude, city_timezone FROM pending_settings WHERE id = 1",
        {}, [&](const Row& row) {
          GardenSettings& g = pending.emplace();
          g.DefaultIntervalDays = static_cast<int>(row.Int64(0));
          g.FallbackTempC = row.Double(1);
          g.WeatherCity.Name = row.Text(2);
          g.WeatherCity.Admin1 = row.Text(3);
          g.WeatherCity.Country = row.Text(4);
          g.WeatherCity.Latitude = row.Double(5);
          g.WeatherCity.Longitude = row.Double(6);
          g.WeatherCity.Timezone = row.Text(7);
          return Error{};
        });
    if (err) return err;
    if (pending) {
      if (Error e = SetGardenSettings(*pending)) return e;
    }
    // Gone with its row, so a garden that imported once looks as before.
    return conn.ExecScript("DROP TABLE pending_settings");
  });
}

}  // namespace vesk::db
