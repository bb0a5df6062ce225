// Reading the whole garden out and putting a whole one back.
#include <cstdio>

#include "db/files.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"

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

Error Store::ReplaceGarden(const std::vector<GardenPlantRow>& plants,
                           const std::vector<GardenCareLogRow>& entries,
                           const GardenSettings& settings) {
  const std::string settingsPath = settingsFilePath();
  // The settings file as it was, put back should the commit fail after the
  // settings were written; a missing file is put back as missing.
  Result<std::string> before = readWholeFile(settingsPath);
  bool settingsWritten = false;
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
    // Last, so that every failure before it leaves the settings untouched.
    if (Error e = SetGardenSettings(settings)) return e;
    settingsWritten = true;
    return {};
  });
  if (err && settingsWritten) {
    // Best effort: the commit failed, so the old settings belong with the old garden.
    if (before.has_value()) {
      (void)replaceFile(settingsPath, *before);
    } else if (before.error().code() == Error::Code::NotFound) {
      std::remove(settingsPath.c_str());
    }
  }
  return err;
}

}  // namespace vesk::db
