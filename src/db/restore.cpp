// Plants and their care log row for row: read, compared and put back exactly.
#include <algorithm>

#include "db/columns.hpp"
#include "db/inserts.hpp"
#include "db/rows.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"
#include "model/events.hpp"

namespace vesk::db {
namespace {

// Every column by name, so that a restored row is the row that was read
// whatever order the table's columns were created in.
const std::string& plantRowColumns() {
  static const std::string names = ColumnNames(kPlantTable);
  return names;
}
const std::string& careLogRowColumns() {
  static const std::string names = ColumnNames(kCareLogTable);
  return names;
}
constexpr int kPlantRowColumnCount = static_cast<int>(kPlantTable.size());
constexpr int kCareLogRowColumnCount = static_cast<int>(kCareLogTable.size());

RowImage imageOf(const Row& row, int columns) {
  RowImage image;
  image.columns.reserve(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) image.columns.push_back(row.Stored(c));
  return image;
}

// Each statement prepared once for all the IDs: a hundred plants watered at
// once are read twice in the same transaction.
Result<std::vector<PlantRows>> readAll(Connection& conn, const std::vector<int64_t>& ids) {
  std::vector<PlantRows> out;
  if (ids.empty()) return out;
  Result<Statement> plant =
      conn.Prepare("SELECT " + plantRowColumns() + " FROM plants WHERE id = ?");
  if (!plant) return plant.error();
  Result<Statement> log = conn.Prepare("SELECT " + careLogRowColumns() +
                                       " FROM care_log WHERE plant_id = ? ORDER BY id");
  if (!log) return log.error();
  out.reserve(ids.size());
  for (int64_t id : ids) {
    PlantRows rows{id, std::nullopt, {}};
    if (Error e = plant->Bind({id})) return e;
    for (;;) {
      Result<bool> more = plant->Step();
      if (!more) return more.error();
      if (!*more) break;
      rows.plant = imageOf(plant->CurrentRow(), kPlantRowColumnCount);
    }
    plant->Reset();
    if (Error e = log->Bind({id})) return e;
    for (;;) {
      Result<bool> more = log->Step();
      if (!more) return more.error();
      if (!*more) break;
      rows.careLog.push_back(imageOf(log->CurrentRow(), kCareLogRowColumnCount));
    }
    log->Reset();
    out.push_back(std::move(rows));
  }
  return out;
}

// One prepared insert run for every row: a plant back with a thousand
// entries is a thousand steps, not a thousand parses.
Error insertRows(Connection& conn, std::string_view table, std::string_view columns, int count,
                 const std::vector<const RowImage*>& rows) {
  if (rows.empty()) return {};
  std::string sql =
      "INSERT INTO " + std::string(table) + " (" + std::string(columns) + ") VALUES (?";
  for (int i = 1; i < count; ++i) sql += ", ?";
  sql += ")";
  Result<Statement> st = conn.Prepare(sql);
  if (!st) return st.error();
  for (const RowImage* row : rows) {
    if (Error e = st->Bind(row->columns)) return e;
    Result<bool> step = st->Step();
    if (!step) return step.error();
    st->Reset();
  }
  return {};
}

// Whether an entry of `previous` that `current` does not hold has an id
// that some other row of the care log holds now.
Result<bool> careLogIDsTaken(Connection& conn, const std::vector<PlantRows>& current,
                             const std::vector<PlantRows>& previous) {
  std::vector<Value> held;
  for (const PlantRows& rows : current) {
    for (const RowImage& e : rows.careLog) held.push_back(e.columns.front());
  }
  Result<Statement> exists = conn.Prepare("SELECT 1 FROM care_log WHERE id = ?");
  if (!exists) return exists.error();
  for (const PlantRows& rows : previous) {
    for (const RowImage& e : rows.careLog) {
      const Value& id = e.columns.front();
      if (std::find(held.begin(), held.end(), id) != held.end()) continue;
      if (Error err = exists->Bind({id})) return err;
      Result<bool> found = exists->Step();
      exists->Reset();
      if (!found) return found.error();
      if (*found) return true;
    }
  }
  return false;
}

}  // namespace

Result<std::vector<PlantRows>> StoreTx::ReadPlantRows(const std::vector<int64_t>& plantIDs) {
  return readAll(conn_, plantIDs);
}

Result<std::optional<model::Time>> StoreTx::NewestWatering(int64_t plantID) {
  // Compared as instants: stamps written under different offsets do not sort as text.
  std::optional<model::Time> newest;
  Error err =
      conn_.Query("SELECT created_at FROM care_log WHERE plant_id = ? AND event_type IN (?, ?)",
                  {plantID, model::EventWatered, model::EventTaskDone}, [&](const Row& row) {
                    auto parsed = model::Time::ParseRFC3339(row.Text(0));
                    if (parsed.has_value() && (!newest || *parsed > *newest)) newest = *parsed;
                    return Error{};
                  });
  if (err) return err;
  return newest;
}

Result<std::vector<PlantRows>> Store::ReadPlantRows(const std::vector<int64_t>& plantIDs) {
  Result<PooledConnection> conn = db_->Acquire();
  if (!conn) return conn.error();
  return readAll(**conn, plantIDs);
}

Result<Store::RestoreOutcome> Store::RestorePlantRows(const std::vector<PlantRows>& expected,
                                                      const std::vector<PlantRows>& previous) {
  RestoreOutcome outcome = RestoreOutcome::Restored;
  Error err = db_->Transaction([&](Connection& conn) -> Error {
    std::vector<int64_t> ids;
    ids.reserve(expected.size());
    for (const PlantRows& rows : expected) ids.push_back(rows.plantID);
    Result<std::vector<PlantRows>> now = readAll(conn, ids);
    if (!now) return now.error();
    if (*now != expected) {
      outcome = RestoreOutcome::ChangedSince;
      return {};  // nothing written: the commit is empty
    }
    // An entry coming back needs its id free: another vesk (an import) may
    // have given it to an entry of some other plant since.
    Result<bool> taken = careLogIDsTaken(conn, expected, previous);
    if (!taken) return taken.error();
    if (*taken) {
      outcome = RestoreOutcome::ChangedSince;
      return {};
    }
    for (const PlantRows& rows : previous) {
      if (auto r = conn.Exec("DELETE FROM care_log WHERE plant_id = ?", {rows.plantID}); !r)
        return r.error();
      if (auto r = conn.Exec("DELETE FROM plants WHERE id = ?", {rows.plantID}); !r)
        return r.error();
    }
    std::vector<const RowImage*> plants;
    std::vector<const RowImage*> entries;
    for (const PlantRows& rows : previous) {
      if (rows.plant) plants.push_back(&*rows.plant);
      for (const RowImage& e : rows.careLog) entries.push_back(&e);
    }
    if (Error e = insertRows(conn, "plants", plantRowColumns(), kPlantRowColumnCount, plants))
      return e;
    return insertRows(conn, "care_log", careLogRowColumns(), kCareLogRowColumnCount, entries);
  });
  if (err) return err;
  return outcome;
}

}  // namespace vesk::db
