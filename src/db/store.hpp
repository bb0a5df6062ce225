#pragma once
// The one owner of the plant database, the settings file beside it and the
// backups of both.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/garden.hpp"
#include "db/rows.hpp"
#include "db/settings.hpp"
#include "files/files.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::db {

class Connection;
class ConnectionPool;

// The plant's own columns an update writes besides its water columns
// (level, postpones, state, next action and stamp, always written).
struct PlantDetails {
  bool name = false;
  bool location = false;
  bool interval = false;
  bool outdoor = false;
};

// The writes of one transaction (Store::Transact): either all of them are
// stored or none is. A plant inserted here keeps the ID it was given even
// when the transaction is rolled back afterwards.
class StoreTx {
 public:
  ~StoreTx();
  StoreTx(const StoreTx&) = delete;
  StoreTx& operator=(const StoreTx&) = delete;

  Error SavePlant(model::Plant& plant);
  // Stamped `at`: the caller's "now", or an earlier time the user chose.
  Error AddCareLog(int64_t plantID, std::string_view eventType, std::string_view message,
                   const model::Time& at);
  Error MarkTaskDone(int64_t plantID, const model::Time& day, std::string_view message);
  Error UnmarkTaskDone(int64_t plantID, const model::Time& day);

  Error DeletePlant(int64_t id);
  // The rows of each ID, as stored now.
  Result<std::vector<PlantRows>> ReadPlantRows(const std::vector<int64_t>& plantIDs);

  // The plant as stored now; none when there is no such plant.
  Result<std::optional<model::Plant>> ReadPlant(int64_t id);
  // Every plant as stored now, in the order ListPlants gives.
  Result<std::vector<model::Plant>> ListPlants();
  // Writes plant's water columns and the chosen details into its row; every
  // other column stays as stored. A missing row is no error: nothing is
  // written (callers read the row first in the same transaction).
  Error UpdatePlant(const model::Plant& plant, PlantDetails details = {});
  // The level, state, next action and stamp written only while the row
  // still holds the level and stamp the change was worked out from: false,
  // and nothing written, when the row has changed or gone since.
  Result<bool> UpdateLevelIf(const model::Plant& plant, double expectedLevel,
                             const model::Time& expectedStamp);
  // The latest instant the plant was watered by hand ("watered" or
  // "task_done"); none when it never was. Stamps that do not parse are skipped.
  Result<std::optional<model::Time>> NewestWatering(int64_t plantID);

 private:
  friend class Store;
  explicit StoreTx(Connection& conn);
  Connection& conn_;
  // Prepared at the first save of a plant and kept for the rest: a garden
  // brought up to date at start may save thousands in one transaction.
  std::optional<Statement> updatePlant_;
  std::optional<Statement> updateLevelIf_;
};

// $XDG_CONFIG_HOME/vesk/data.db when that variable is an absolute path, else
// ~/.config/vesk/data.db; fails when no home directory is known, and for a
// folder too deep for SQLite to open the garden's files in (naming the limit).
Result<std::string> DefaultDBPath();
// Where disposable files go: $XDG_CACHE_HOME/vesk when that variable is an
// absolute path, else ~/.cache/vesk; fails only when no home directory is known.
Result<std::string> DefaultCacheDir();
// DefaultDBPath() + ".bak".
Result<std::string> DefaultBackupPath();
// The directory of a database backup path joined with "settings.toml.bak".
std::string SettingsBackupPathFor(std::string_view databaseBackupPath);

class Store {
 public:
  // cacheDir holds the disposable files; empty keeps them beside the
  // database. Neither it nor its parents are created until a file is written.
  // disposableFiles names, in cacheDir, the files of the features above the
  // store that are safe to lose (the weather cache, the reminder's memory):
  // the store writes none of them, and only clears what a killed writer of
  // one left behind.
  static Result<std::unique_ptr<Store>> Open(const std::string& path, std::string cacheDir = {},
                                             const std::vector<std::string>& disposableFiles = {});
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  Error Close();
  const std::string& DBPath() const { return dbPath_; }

  // Plants and care log.
  // Every plant, newest first, read in one statement (so as one moment of
  // the file); a row that does not read fails the whole list.
  Result<std::vector<model::Plant>> ListPlants();
  Result<model::Plant> GetPlant(int64_t id);
  Error SavePlant(model::Plant& plant);
  Error DeletePlant(int64_t id);
  Error AddCareLog(int64_t plantID, std::string_view eventType, std::string_view message,
                   const model::Time& at);
  // Runs body's writes as one transaction: an error from body or from any
  // write rolls all of them back and is returned.
  Error Transact(const std::function<Error(StoreTx&)>& body);
  // The same for a body that may find, inside the transaction, that its
  // change must not be made (the rows are not what it expected): Rollback
  // takes back whatever it wrote before, and is no error.
  enum class TxEnd { Commit, Rollback };
  Result<TxEnd> TransactOrRollBack(const std::function<Result<TxEnd>(StoreTx&)>& body);
  // A number that changes when another process (or connection) commits to
  // the database; this store's own commits leave it as it is.
  Result<int64_t> DataVersion();
  Result<std::vector<model::CareLogEntry>> CareLogForPlant(int64_t plantID, int limit);
  Result<std::vector<model::CareLogEntry>> AllCareLog(int limit);
  Error MarkTaskDone(int64_t plantID, const model::Time& day, std::string_view message);
  Error UnmarkTaskDone(int64_t plantID, const model::Time& day);

  // Taking a change back: in one transaction, the rows of every ID in
  // `expected` are compared with what is stored; when they all still match,
  // they are replaced by `previous` (same IDs), else nothing is written and
  // the answer is ChangedSince.
  enum class RestoreOutcome { Restored, ChangedSince };
  Result<RestoreOutcome> RestorePlantRows(const std::vector<PlantRows>& expected,
                                          const std::vector<PlantRows>& previous);
  Result<std::vector<PlantRows>> ReadPlantRows(const std::vector<int64_t>& plantIDs);

  // Settings file (each call reads the file afresh under settingsMu; each
  // setter changes its key in the file as it is at that moment).
  SettingsRead LoadSettings();
  // Whether the file has changed since this store last read it, other than
  // by this store's own setters (a setter that finds the file changed by
  // someone else says so here too, until the next LoadSettings).
  bool SettingsChangedElsewhere();
  // Why the settings file did not read when this store last read it or a
  // setter last looked at it; none when it read. A setter leaves such a file
  // as it is and refuses its change with this error, coded Unreadable.
  Error SettingsProblem();
  // No value when the file cannot be read.
  Result<bool> GetAutoBackup();
  Error SetLanguage(model::Language language);
  // The text is written as given ("EN" stays "EN"); reading maps it to a language.
  Error SetLanguage(std::string_view language);
  Error SetAutoBackup(bool on);
  Error SetTransparentMode(bool on);
  Error SetFastBoot(bool on);
  Error SetWeekStart(model::WeekStart start);
  Error SetPlantOrder(model::PlantOrder order);
  // The city and the day key of its last rain change together, in one write:
  // the key names the city, so neither may be stored without the other.
  Error SetWeatherCity(const model::Location& city, std::string_view precipAppliedDay);
  // The same city under another name (found in another language): written
  // only while the file still names `from`, so a city another vesk chose
  // since is never replaced by this one.
  Error RenameWeatherCity(const model::Location& from, const model::Location& to,
                          std::string_view precipAppliedDay);
  Error SetWeatherRefreshMinutes(int minutes);
  Error SetWeatherPrecipAppliedDay(std::string_view day);
  Error SetDefaultIntervalDays(int days);
  Error SetFallbackTempC(double celsius);
  std::string SettingsFilePath() const;

  // Backups.
  Error BackupTo(const std::string& databaseBackupPath);
  // Where this store's backups go: beside its database.
  std::string BackupFilePath() const { return dbPath_ + ".bak"; }
  std::string SettingsBackupFilePath() const;
  // The folder of the disposable files (what losing costs nothing but a
  // request or a repeated reminder); every such file's path starts here.
  const std::string& CacheDir() const { return cacheDir_; }

  // The whole garden, for export and import (db/garden.cpp).
  // Every plant and care-log entry in id order, read in one snapshot. Entries
  // of plants that no longer exist are left out, as every list leaves them.
  Error ReadGarden(const std::function<Error(const GardenPlantRow&)>& onPlant,
                   const std::function<Error(const GardenCareLogRow&)>& onEntry);
  // Replaces every plant and care-log entry with these, ids kept, and the
  // garden's settings, in one commit: all of it is stored or none. The
  // settings reach the file right after the commit; a run killed before
  // that leaves them in the database, and the next Open writes them. The
  // rows must already be valid (import checks them).
  Error ReplaceGarden(const std::vector<GardenPlantRow>& plants,
                      const std::vector<GardenCareLogRow>& entries, const GardenSettings& settings);
  // The garden's settings in one write of the settings file. A new city
  // forgets the day its rain was applied, as choosing a city does.
  Error SetGardenSettings(const GardenSettings& settings);

 private:
  Store(std::unique_ptr<ConnectionPool> db, std::string path, std::string cacheDir);

  Error migrate();
  // The garden settings an import committed, written to the settings file;
  // the database keeps them until the file has them.
  Error applyPendingSettings();
  // Makes the tables of a new database (`schema`) and writes the sample
  // garden into them, in one transaction.
  Error seed(std::string_view schema);
  void removeLeftovers(const std::vector<std::string>& disposableFiles);

  // Settings steps; the caller holds settingsMu unless noted.
  SettingsRead loadSettingsLocked();
  Error writeSettingsFile(const AppSettings& settings);
  // Load, change one field, save: the body of every setter, under settingsMu.
  template <class Change>
  Error changeSettings(Change&& change);
  // The same, with a last word on the file's own text before it is written.
  template <class Change, class FileChange>
  Error changeSettings(Change&& change, FileChange&& changeFile);
  // The same, made only when condition holds for the settings as the file
  // has them (read under the lock); otherwise the file is left as it is.
  template <class Condition, class Change, class FileChange>
  Error changeSettingsIf(Condition&& condition, Change&& change, FileChange&& changeFile);
  // During Open, without the lock, once migrate has seen the old settings table.
  Error migrateLegacySettings();
  Result<AppSettings> readLegacySettingsTable();
  std::string settingsFilePath() const;

  Error backupDatabaseTo(const std::string& path);
  Error backupSettingsTo(const std::string& path);

  std::unique_ptr<ConnectionPool> db_;
  std::string dbPath_;
  std::string cacheDir_;
  std::mutex settingsMu;
  // The settings file as this store last read or wrote it.
  std::optional<files::FileStamp> knownSettings_;
  bool settingsChangedElsewhere_ = false;
  Error settingsProblem_;
};

}  // namespace vesk::db
