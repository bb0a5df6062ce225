// Reading the whole garden out and putting a whole one back.
#include <optional>

#include "db/columns.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"
#include "files/files.hpp"

namespace vesk::db {
namespace {

// Every column as stored, stamps as their text.
Error scanPlantRow(const Row& row, GardenPlantRow& p) {
  // The row must come from a SELECT of ColumnNames(kPlantTable), since values are read by
  // position. The first failed scan leaves p half filled, so the caller must drop it.
  for (const auto& c : kPlantTable) {
    const int i = Index(c.column);
    Error err;
    switch (c.column) {
      case PlantColumn::ID: err = row.ScanInt64(i, p.ID); break;
      case PlantColumn::Name: err = row.ScanText(i, p.Name); break;
      case PlantColumn::Location: err = row.ScanText(i, p.Location); break;
      case PlantColumn::BaseIntervalDays: err = row.ScanInt64(i, p.BaseIntervalDays); break;
      case PlantColumn::IsOutdoor: {
        // Only a stored 1 counts as outdoor: a 2 gives false here and is put back as 0, which
        // reads as false again.
        int64_t outdoor = 0;
        err = row.ScanInt64(i, outdoor);
        p.IsOutdoor = outdoor == 1;
        break;
      }
      case PlantColumn::WaterLevel: err = row.ScanDouble(i, p.WaterLevel); break;
      case PlantColumn::ConsecutivePostpones: err = row.ScanInt64(i, p.ConsecutivePostpones); break;
      case PlantColumn::State: err = row.ScanText(i, p.State); break;
      case PlantColumn::NextAction: err = row.ScanText(i, p.NextAction); break;
      case PlantColumn::LastUpdatedAt: err = row.ScanText(i, p.LastUpdatedAt); break;
      case PlantColumn::CreatedAt: err = row.ScanText(i, p.CreatedAt); break;
    }
    if (err) return err;
  }
  return {};
}

// The reverse of scanPlantRow. State and stamps go back as the text that was read, with no parsing
// or formatting between, unlike StoredValue, which starts from a model::Plant.
Value storedValue(const GardenPlantRow& p, PlantColumn column) {
  switch (column) {
    case PlantColumn::ID: return p.ID;
    case PlantColumn::Name: return p.Name;
    case PlantColumn::Location: return p.Location;
    case PlantColumn::BaseIntervalDays: return p.BaseIntervalDays;
    case PlantColumn::IsOutdoor: return p.IsOutdoor ? 1 : 0;
    case PlantColumn::WaterLevel: return p.WaterLevel;
    case PlantColumn::ConsecutivePostpones: return p.ConsecutivePostpones;
    case PlantColumn::State: return p.State;
    case PlantColumn::NextAction: return p.NextAction;
    case PlantColumn::LastUpdatedAt: return p.LastUpdatedAt;
    case PlantColumn::CreatedAt: return p.CreatedAt;
  }
  return {};
}

Error scanCareLogRow(const Row& row, GardenCareLogRow& e) {
  if (Error err = row.ScanInt64(Index(CareLogColumn::ID), e.ID)) return err;
  if (Error err = row.ScanInt64(Index(CareLogColumn::PlantID), e.PlantID)) return err;
  if (Error err = row.ScanText(Index(CareLogColumn::EventType), e.EventType)) return err;
  if (Error err = row.ScanText(Index(CareLogColumn::Message), e.Message)) return err;
  return row.ScanText(Index(CareLogColumn::CreatedAt), e.CreatedAt);
}

// Runs one prepared insert per row: preparing it once matters at a hundred
// thousand care-log entries.
template <class Rows, class ParamsOf>
Error insertAll(Connection& conn, std::string_view sql, const Rows& rows, ParamsOf paramsOf) {
  auto st = conn.Prepare(sql);
  if (!st) return st.error();
  // A failure part-way leaves the earlier rows inserted, so this has to run inside a transaction.
  // With no rows the statement is prepared, never stepped, and the result is success.
  for (const auto& row : rows) {
    if (Error err = st->Bind(paramsOf(row))) return err;
    auto stepped = st->Step();
    if (!stepped) return stepped.error();
    // SQLite refuses new bindings on a statement that was stepped and not reset, so the next row
    // depends on this.
    st->Reset();
  }
  return {};
}

}  // namespace

// Hands out plants first and then log entries, one row at a time in id order, instead of
// collecting the garden in memory. The callbacks run while the read transaction is open, so slow
// ones prolong it.
Error Store::ReadGarden(const std::function<Error(const GardenPlantRow&)>& onPlant,
                        const std::function<Error(const GardenCareLogRow&)>& onEntry) {
  auto conn = db_->Acquire();
  if (!conn) return conn.error();
  Connection& c = **conn;
  // A read transaction: both tables from the same moment, even with the
  // dashboard writing meanwhile.
  if (Error err = c.ExecScript("BEGIN")) return err;
  Error err = c.Query("SELECT " + ColumnNames(kPlantTable) + " FROM plants ORDER BY id", {},
                      [&](const Row& row) {
                        GardenPlantRow p;
                        if (Error scanErr = scanPlantRow(row, p)) return scanErr;
                        return onPlant(p);
                      });
  // A failed plant query skips the log but still reaches the statement that ends the transaction;
  // returning here would leave it open on the connection.
  if (!err) {
    // Entries whose plant is gone are left out: with only plants 1 and 2 stored, an entry for
    // plant 9 is not passed on.
    err = c.Query("SELECT " + ColumnNames(kCareLogTable) +
                      " FROM care_log WHERE plant_id IN (SELECT id FROM plants) ORDER BY id",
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

// The rows and the settings are stored in one database transaction, and the settings file is
// written only afterwards. An error therefore does not always mean that nothing changed: one from
// the second stage comes with the new garden already in place.
Error Store::ReplaceGarden(const std::vector<GardenPlantRow>& plants,
                           const std::vector<GardenCareLogRow>& entries,
                           const GardenSettings& settings) {
  Error err = db_->Transaction([&](Connection& conn) -> Error {
    // The log is deleted before the plants and inserted after them, so the deletes never leave an
    // entry naming a removed plant.
    if (auto r = conn.Exec("DELETE FROM care_log"); !r) return r.error();
    if (auto r = conn.Exec("DELETE FROM plants"); !r) return r.error();
    // The ids are inserted too, one value for each column of kPlantTable, because the log entries
    // refer to plants by these ids.
    if (Error e = insertAll(conn, InsertStatement("plants", kPlantTable, true), plants,
                            [](const GardenPlantRow& p) {
                              Params params;
                              params.reserve(kPlantTable.size());
                              for (const auto& c : kPlantTable) {
                                params.push_back(storedValue(p, c.column));
                              }
                              return params;
                            })) {
      return e;
    }
    if (Error e = insertAll(conn, InsertStatement("care_log", kCareLogTable, true), entries,
                            [](const GardenCareLogRow& e) -> Params {
                              // These values are matched by position, so they must keep the column
                              // order of kCareLogTable and grow with it.
                              return {e.ID, e.PlantID, e.EventType, e.Message, e.CreatedAt};
                            })) {
      return e;
    }
    if (Error e = conn.ExecScript(kPendingSchema)) return e;
    const model::Location& city = settings.WeatherCity;
    // The id is fixed at 1, so a newer import overwrites settings that an earlier one left
    // unapplied and one row at most is waiting.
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

// Moves the waiting row into the settings file and drops the table. The table must exist, because
// SQLite fails a SELECT on a missing one.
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
      // The file is written before the table goes: if this fails, the row stays for another try,
      // and a run killed in between merely writes the same values again. SetGardenSettings takes
      // settingsMu while the database write lock is held, so code holding settingsMu must not wait
      // for that lock.
      if (Error e = SetGardenSettings(*pending)) return e;
    }
    // Gone with its row, so a garden that imported once looks as before.
    return conn.ExecScript("DROP TABLE pending_settings");
  });
}

}  // namespace vesk::db
