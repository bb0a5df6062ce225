#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "db/settings_toml.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"

namespace vesk::db {

Result<std::string> DefaultBackupPath() {
  Result<std::string> dbPath = DefaultDBPath();
  if (!dbPath.ok()) return dbPath.err;
  return dbPath.value + ".bak";
}

std::string SettingsBackupPathFor(std::string_view databaseBackupPath) {
  return joinPath(directoryOf(databaseBackupPath), "settings.toml.bak");
}

std::string Store::SettingsBackupFilePath() const { return SettingsBackupPathFor(dbPath_ + ".bak"); }

Error Store::BackupTo(const std::string& databaseBackupPath) {
  if (Error e = backupDatabaseTo(databaseBackupPath)) return e;
  return backupSettingsTo(SettingsBackupPathFor(databaseBackupPath));
}

namespace {

Error syncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return osError("open", path, errno);
  Error err;
  if (::fsync(fd) != 0) err = osError("sync", path, errno);
  ::close(fd);
  return err;
}

}  // namespace

// The copy is made under a temporary name and renamed into place only when
// complete, so a failed backup leaves the previous one whole.
Error Store::backupDatabaseTo(const std::string& path) {
  if (Error e = makeDirectories(directoryOf(path))) return e;

  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return osError("remove", path, EISDIR);
  }

  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return Error::New(fmt::format("abs {}: {}", path, ec.message()));

  static std::atomic<unsigned> counter{0};
  std::string tmp = fmt::format("{}.tmp-{}-{}", absolute.string(), ::getpid(), counter.fetch_add(1));
  // VACUUM INTO refuses a file that exists; a leftover of a crashed run may.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return osError("remove", tmp, errno);

  // The path is bound, never spliced into the statement, so no name can change it.
  Error err = db_->Exec("VACUUM INTO ?", {tmp}).err;
  if (!err) err = syncFile(tmp);
  if (!err && ::rename(tmp.c_str(), absolute.c_str()) != 0) err = osError("rename", path, errno);
  if (err) {
    ::unlink(tmp.c_str());
    return err;
  }
  return {};
}

Error Store::backupSettingsTo(const std::string& path) {
  std::lock_guard<std::mutex> lock(settingsMu);
  std::string source = settingsFilePath();

  struct stat st {};
  if (::stat(source.c_str(), &st) != 0 && errno == ENOENT) {
    Result<AppSettings> loaded = loadSettingsLocked();
    if (!loaded.ok()) return loaded.err;
    if (Error e = writeSettingsFile(loaded.value)) return e;
  }

  if (Error e = makeDirectories(directoryOf(path))) return e;
  Result<std::string> text = readWholeFile(source);
  if (!text.ok()) return text.err;
  return replaceFile(path, text.value, 0644);
}

}  // namespace vesk::db
