#include "db/store.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "db/columns.hpp"
#include "db/inserts.hpp"
#include "db/settings_toml.hpp"
#include "db/sqlite.hpp"
#include "files/files.hpp"

namespace vesk::db {
namespace {

std::string schemaScript() {
  return "\nCREATE TABLE IF NOT EXISTS schema_version (\n  version INTEGER NOT NULL\n);\n"
         "CREATE TABLE IF NOT EXISTS plants " +
         TableBody(kPlantTable, "") + ";\nCREATE TABLE IF NOT EXISTS care_log " +
         TableBody(kCareLogTable, "FOREIGN KEY (plant_id) REFERENCES plants(id)") + ";\n";
}

// Every plant column, in the table's order: scanPlant reads by that order.
const std::string& selectPlants() {
  static const std::string sql = "SELECT " + ColumnNames(kPlantTable) + " FROM plants";
  return sql;
}

// The care log's columns, then its plant's name.
const std::string& selectCareLog() {
  static const std::string sql = [] {
    std::string s = "SELECT ";
    for (const auto& c : kCareLogTable) {
      s += "c.";
      s += c.name;
      s += ", ";
    }
    return s + "p.name FROM care_log c INNER JOIN plants p ON p.id = c.plant_id";
  }();
  return sql;
}
constexpr int kCareLogPlantName = static_cast<int>(kCareLogTable.size());

// A stamp that does not parse gives `fallback()`; nothing is written back.
// A NULL reads as no text, which does not parse either. Rows written together
// share their stamps' text: a read parses each text once, for as long as the
// same one comes row after row.
class StampMemo {
 public:
  template <class Fallback>
  model::Time Read(const Row& row, int col, Fallback fallback) {
    const std::string_view text = row.TextView(col);
    if (!text_.empty() && text == text_) return time_;
    auto parsed = model::Time::ParseRFC3339(text);
    if (!parsed.has_value()) return fallback();
    text_.assign(text);
    time_ = *parsed;
    return time_;
  }

 private:
  std::string text_;
  model::Time time_;
};

// The two stamps of a plant, each with a memo of its own.
struct PlantStampMemos {
  StampMemo updated, created;
};

// One column of a plant row into its member. `now` is read only for a stamp
// that is missing.
template <class Now>
Error scanPlantColumn(const Row& row, PlantColumn column, model::Plant& p, PlantStampMemos& stamps,
                      Now& now) {
  const int i = Index(column);
  switch (column) {
    case PlantColumn::ID: return row.ScanInt64(i, p.ID);
    case PlantColumn::Name: return row.ScanText(i, p.Name);
    case PlantColumn::Location: return row.ScanText(i, p.Location);
    case PlantColumn::BaseIntervalDays: return row.ScanInt(i, p.BaseIntervalDays);
    case PlantColumn::IsOutdoor: {
      int64_t outdoor = 0;
      if (Error e = row.ScanInt64(i, outdoor)) return e;
      p.IsOutdoor = outdoor == 1;
      return {};
    }
    case PlantColumn::WaterLevel: return row.ScanDouble(i, p.WaterLevel);
    case PlantColumn::ConsecutivePostpones: return row.ScanInt(i, p.ConsecutivePostpones);
    case PlantColumn::State: {
      std::string_view state;
      if (Error e = row.ScanTextView(i, state)) return e;
      // A text no state has was always taken as an ordinary plant; the next refresh rewrites it.
      p.State = model::ParseState(state).value_or(model::PlantState::Normal);
      return {};
    }
    case PlantColumn::NextAction: return row.ScanText(i, p.NextAction);
    case PlantColumn::LastUpdatedAt: p.LastUpdatedAt = stamps.updated.Read(row, i, now); return {};
    case PlantColumn::CreatedAt: p.CreatedAt = stamps.created.Read(row, i, now); return {};
  }
  return {};
}

Error scanPlant(const Row& row, model::Plant& p, PlantStampMemos& stamps) {
  // The clock is read only for a stamp that is missing, and once for both.
  std::optional<model::Time> read;
  const auto now = [&read] {
    if (!read) read = model::Time::Now();
    return *read;
  };
  for (const auto& c : kPlantTable) {
    if (Error e = scanPlantColumn(row, c.column, p, stamps, now)) return e;
  }
  return {};
}

Error scanCareLog(const Row& row, model::CareLogEntry& e, StampMemo& stamps) {
  if (Error err = row.ScanInt64(Index(CareLogColumn::ID), e.ID)) return err;
  if (Error err = row.ScanInt64(Index(CareLogColumn::PlantID), e.PlantID)) return err;
  if (Error err = row.ScanText(kCareLogPlantName, e.PlantName)) return err;
  if (Error err = row.ScanText(Index(CareLogColumn::EventType), e.EventType)) return err;
  if (Error err = row.ScanText(Index(CareLogColumn::Message), e.Message)) return err;
  e.CreatedAt = stamps.Read(row, Index(CareLogColumn::CreatedAt), [] { return model::Time(); });
  return {};
}

Result<std::vector<model::CareLogEntry>> queryCareLog(ConnectionPool& db, std::string_view sql,
                                                      const Params& params) {
  std::vector<model::CareLogEntry> out;
  Error err = db.Query(sql, params, [&, stamps = StampMemo()](const Row& row) mutable {
    model::CareLogEntry e;
    if (Error scanErr = scanCareLog(row, e, stamps)) return scanErr;
    out.push_back(std::move(e));
    return Error{};
  });
  if (err) return err;  // never a partial list
  return out;
}

// Two first runs at once: the switch of a new file to WAL answers "locked"
// at once, without waiting in the busy handler, so it is tried again here
// for as long as any other statement would wait.
Error enableWriteAheadLog(ConnectionPool& pool) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    Error err = pool.ExecScript("PRAGMA journal_mode=WAL;");
    if (err.code() != Error::Code::Busy || std::chrono::steady_clock::now() >= giveUp) return err;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

Store::Store(std::unique_ptr<ConnectionPool> db, std::string path, std::string cacheDir)
    : db_(std::move(db)), dbPath_(std::move(path)), cacheDir_(std::move(cacheDir)) {}

Store::~Store() = default;

Result<std::unique_ptr<Store>> Store::Open(const std::string& path, std::string cacheDir,
                                           const std::vector<std::string>& disposableFiles) {
  // The folder is named: with XDG_CONFIG_HOME it may be anywhere, and the
  // failing step can be one of its parents.
  const std::string dataDir = files::directoryOf(path);
  if (Error err = files::makeDirectories(dataDir)) return err.Wrap("data folder " + dataDir);
  if (cacheDir.empty()) cacheDir = dataDir;
  auto pool = ConnectionPool::Create(path);
  if (Error err = pool->Ping()) return err;
  if (Error err = enableWriteAheadLog(*pool)) return err;
  if (Error err = pool->ExecScript("PRAGMA synchronous=NORMAL;")) return err;
  std::unique_ptr<Store> store(new Store(std::move(pool), path, std::move(cacheDir)));
  store->removeLeftovers(disposableFiles);
  if (Error err = store->migrate()) {
    (void)store->db_->Close();  // the migration's failure is the one to report
    return err;
  }
  return store;
}

Error Store::Close() { return db_->Close(); }

// Whatever a killed run was writing is gone by the next start, even when this
// run writes nothing itself.
void Store::removeLeftovers(const std::vector<std::string>& disposableFiles) {
  const std::string settings = settingsFilePath();
  const std::string backup = BackupFilePath();
  std::vector<std::string> paths = {settings, settings + ".broken", backup,
                                    SettingsBackupPathFor(backup)};
  for (const std::string& name : disposableFiles) paths.push_back(files::joinPath(cacheDir_, name));
  files::removeStaleTemporaries(paths);
}

Error Store::migrate() {
  // One look at the tables there are: a garden made before needs no CREATE
  // statements read, and only an old one still keeps its settings in a table.
  int schemaTables = 0;
  bool plantsTable = false;
  bool legacySettings = false;
  bool pendingSettings = false;
  Error err = db_->Query(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND "
      "name IN ('schema_version', 'plants', 'care_log', 'settings', 'pending_settings')",
      {}, [&](const Row& row) {
        if (row.TextView(0) == "settings") {
          legacySettings = true;
        } else if (row.TextView(0) == "pending_settings") {
          pendingSettings = true;
        } else {
          plantsTable = plantsTable || row.TextView(0) == "plants";
          ++schemaTables;
        }
        return Error{};
      });
  if (err) return err.Wrap("migrate");
  // A database without a plants table is new: its tables and the sample
  // garden are made together below.
  if (schemaTables < 3 && plantsTable) {
    if (Error createErr = db_->ExecScript(schemaScript())) return createErr.Wrap("migrate");
  }
  if (legacySettings) {
    if (Error legacyErr = migrateLegacySettings()) return legacyErr.Wrap("migrate legacy settings");
  }
  if (pendingSettings) {
    // Best effort: an unwritable settings file must not keep the garden
    // from opening, and the row stays for the next start to try again.
    (void)applyPendingSettings();
  }
  // Only a new database gets the samples: a garden emptied by its user stays empty.
  if (!plantsTable) return seed(schemaScript());
  return {};
}

namespace {

// Rows of plants in the store's order (newest first), appended to out; a
// row that does not read fails the whole read.
Error scanPlants(Connection& conn, std::vector<model::Plant>& out) {
  auto st = conn.Prepare(selectPlants() + " ORDER BY id DESC");
  if (!st) return st.error();
  PlantStampMemos stamps;
  while (true) {
    auto next = st->Step();
    if (!next) return next.error();
    if (!*next) return {};
    // Read in place: no plant is moved into the list afterwards.
    model::Plant& plant = out.emplace_back();
    if (Error err = scanPlant(st->CurrentRow(), plant, stamps)) {
      out.pop_back();
      return err;
    }
  }
}

}  // namespace

Result<std::vector<model::Plant>> Store::ListPlants() {
  std::vector<model::Plant> plants;
  auto conn = db_->Acquire();
  if (!conn) return conn.error();
  if (Error err = scanPlants(**conn, plants)) return err;  // never a partial list
  return plants;
}

Result<model::Plant> Store::GetPlant(int64_t id) {
  model::Plant plant;
  Error err = db_->QueryRow(selectPlants() + " WHERE id = ?", {id}, [&](const Row& row) {
    PlantStampMemos stamps;
    return scanPlant(row, plant, stamps);
  });
  if (err) return err;
  return plant;
}

StoreTx::StoreTx(Connection& conn) : conn_(conn) {}

StoreTx::~StoreTx() = default;

Error StoreTx::SavePlant(model::Plant& plant) {
  model::Time now = model::Time::Now();
  if (plant.LastUpdatedAt.IsZero()) plant.LastUpdatedAt = now;
  if (plant.CreatedAt.IsZero()) plant.CreatedAt = now;

  if (plant.ID != 0) {
    // Every column but the id and the day the plant was added.
    static constexpr std::array kSaved = {
        PlantColumn::Name,      PlantColumn::Location,   PlantColumn::BaseIntervalDays,
        PlantColumn::IsOutdoor, PlantColumn::WaterLevel, PlantColumn::ConsecutivePostpones,
        PlantColumn::State,     PlantColumn::NextAction, PlantColumn::LastUpdatedAt};
    if (!updatePlant_) {
      auto prepared = conn_.Prepare(UpdateStatement(kSaved));
      if (!prepared) return prepared.error();
      updatePlant_ = std::move(*prepared);
    }
    Statement& update = *updatePlant_;
    update.Reset();
    if (Error err = update.Bind(UpdateParams(plant, kSaved))) return err;
    // A row that no longer exists is not an error: the save simply changes nothing.
    return update.Step().error();
  }
  return insertPlant(conn_, plant);
}

Result<std::optional<model::Plant>> StoreTx::ReadPlant(int64_t id) {
  std::optional<model::Plant> plant;
  Error err = conn_.Query(selectPlants() + " WHERE id = ?", {id}, [&](const Row& row) {
    PlantStampMemos stamps;
    return scanPlant(row, plant.emplace(), stamps);
  });
  if (err) return err;
  return plant;
}

Result<std::vector<model::Plant>> StoreTx::ListPlants() {
  std::vector<model::Plant> plants;
  if (Error err = scanPlants(conn_, plants)) return err;
  return plants;
}

Error StoreTx::UpdatePlant(const model::Plant& plant, PlantDetails details) {
  std::vector<PlantColumn> columns = {PlantColumn::WaterLevel, PlantColumn::ConsecutivePostpones,
                                      PlantColumn::State, PlantColumn::NextAction,
                                      PlantColumn::LastUpdatedAt};
  if (details.name) columns.push_back(PlantColumn::Name);
  if (details.location) columns.push_back(PlantColumn::Location);
  if (details.interval) columns.push_back(PlantColumn::BaseIntervalDays);
  if (details.outdoor) columns.push_back(PlantColumn::IsOutdoor);
  return conn_.Exec(UpdateStatement(columns), UpdateParams(plant, columns)).error();
}

Result<bool> StoreTx::UpdateLevelIf(const model::Plant& plant, double expectedLevel,
                                    const model::Time& expectedStamp) {
  if (!updateLevelIf_) {
    // A stamp stored in another form of the same instant (an imported
    // "Z" for "+00:00") still counts as unchanged.
    auto prepared = conn_.Prepare(
        "UPDATE plants SET water_level = ?1, state = ?2, next_action = ?3, last_updated_at = ?4 "
        "WHERE id = ?5 AND water_level = ?7 AND "
        "(last_updated_at = ?6 OR julianday(last_updated_at) = julianday(?6))");
    if (!prepared) return prepared.error();
    updateLevelIf_ = std::move(*prepared);
  }
  Statement& update = *updateLevelIf_;
  update.Reset();
  if (Error err = update.Bind({plant.WaterLevel, model::StateText(plant.State), plant.NextAction,
                               model::FormatStamp(plant.LastUpdatedAt), plant.ID,
                               model::FormatStamp(expectedStamp), expectedLevel})) {
    return err;
  }
  if (Result<bool> step = update.Step(); !step) return step.error();
  return sqlite3_changes64(conn_.handle()) > 0;
}

Error StoreTx::AddCareLog(int64_t plantID, std::string_view eventType, std::string_view message,
                          const model::Time& at) {
  return insertCareLog(conn_, plantID, eventType, message, at);
}

Error Store::Transact(const std::function<Error(StoreTx&)>& body) {
  return db_->Transaction([&](Connection& conn) -> Error {
    StoreTx tx(conn);
    return body(tx);
  });
}

Result<Store::TxEnd> Store::TransactOrRollBack(const std::function<Result<TxEnd>(StoreTx&)>& body) {
  TxEnd end = TxEnd::Commit;
  Error err = db_->Transaction([&](Connection& conn) -> Error {
    StoreTx tx(conn);
    Result<TxEnd> r = body(tx);
    if (!r) return r.error();
    end = *r;
    // Only an error makes the transaction roll back; this one is never shown.
    return end == TxEnd::Rollback ? Error::New("rolled back by its body") : Error{};
  });
  if (end == TxEnd::Rollback) return end;
  if (err) return err;
  return end;
}

Result<int64_t> Store::DataVersion() { return db_->DataVersion(); }

Error Store::SavePlant(model::Plant& plant) {
  return Transact([&](StoreTx& tx) { return tx.SavePlant(plant); });
}

Error StoreTx::DeletePlant(int64_t id) {
  if (auto r = conn_.Exec("DELETE FROM care_log WHERE plant_id = ?", {id}); !r) return r.error();
  if (auto r = conn_.Exec("DELETE FROM plants WHERE id = ?", {id}); !r) return r.error();
  return {};
}

Error Store::DeletePlant(int64_t id) {
  // One transaction: a failure must never leave history without its plant
  // or a plant without its history.
  return Transact([&](StoreTx& tx) { return tx.DeletePlant(id); });
}

Error Store::AddCareLog(int64_t plantID, std::string_view eventType, std::string_view message,
                        const model::Time& at) {
  return Transact([&](StoreTx& tx) { return tx.AddCareLog(plantID, eventType, message, at); });
}

Result<std::vector<model::CareLogEntry>> Store::CareLogForPlant(int64_t plantID, int limit) {
  return queryCareLog(*db_,
                      selectCareLog() + " WHERE c.plant_id = ? ORDER BY c.created_at DESC LIMIT ?",
                      {plantID, limit});
}

Result<std::vector<model::CareLogEntry>> Store::AllCareLog(int limit) {
  return queryCareLog(*db_, selectCareLog() + " ORDER BY c.created_at DESC LIMIT ?", {limit});
}

}  // namespace vesk::db
