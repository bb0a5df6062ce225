#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>

#include "db/settings_toml.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"
#include "files/files.hpp"

namespace vesk::db {

Result<std::string> DefaultBackupPath() {
  Result<std::string> dbPath = DefaultDBPath();
  if (!dbPath) return dbPath.error();
  return *dbPath + ".bak";
}

std::string SettingsBackupPathFor(std::string_view databaseBackupPath) {
  return files::joinPath(files::directoryOf(databaseBackupPath), "settings.toml.bak");
}

std::string Store::SettingsBackupFilePath() const {
  return SettingsBackupPathFor(BackupFilePath());
}

Error Store::BackupTo(const std::string& databaseBackupPath) {
  if (Error e = backupDatabaseTo(databaseBackupPath)) return e;
  return backupSettingsTo(SettingsBackupPathFor(databaseBackupPath));
}

// The copy is made under the backup's fixed temporary name, held locked for
// the whole copy, and renamed into place only when complete: a failed or
// killed backup leaves the previous one whole, and its leftover is removed by
// the next run (Open) or reused by the next backup.
Error Store::backupDatabaseTo(const std::string& path) {
  if (Error e = files::makeDirectories(files::directoryOf(path))) return e;

  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return Error::New(fmt::format("abs {}: {}", path, ec.message()));
  Result<std::string> target = files::replaceTarget(absolute.string());
  if (!target) return target.error();

  // VACUUM INTO accepts an empty file, which is what a fresh temporary is.
  Result<files::LockedTemporary> tmp = files::LockedTemporary::Acquire(*target, 0644);
  if (!tmp) return tmp.error();
  // The path is bound, never spliced into the statement, so no name can change it.
  if (Error err = db_->Exec("VACUUM INTO ?", {tmp->path()}).error()) return err;
  return tmp->Commit(*target);
}

Error Store::backupSettingsTo(const std::string& path) {
  std::lock_guard<std::mutex> lock(settingsMu);
  std::string source = settingsFilePath();

  struct stat st {};
  if (::stat(source.c_str(), &st) != 0 && errno == ENOENT) {
    // Read past the stamp this store knows: the dashboard has not taken these values.
    SettingsRead loaded = loadSettingsFileAt(source);
    if (loaded.warning) return loaded.warning;
    if (Error e = writeSettingsFile(loaded.values)) return e;
  }

  if (Error e = files::makeDirectories(files::directoryOf(path))) return e;
  Result<std::string> text = files::readWholeFile(source);
  if (!text) return text.error();
  return files::replaceFile(path, *text, 0644);
}

}  // namespace vesk::db
