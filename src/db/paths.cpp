#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "db/store.hpp"
#include "files/files.hpp"

namespace vesk::db {
namespace {

std::string withoutTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// $variable/vesk when the variable holds an absolute path, else
// $HOME/homeFallback/vesk. A relative or empty value is ignored, as the base
// directory convention asks: it would name a different folder from every
// working directory.
//
// HOME only: falling back to the account database would let a caller that
// cleared HOME (a test, a sandbox) write into the real home directory.
Result<std::string> baseDirectory(const char* variable, std::string_view homeFallback) {
  if (const char* base = std::getenv(variable); base != nullptr && base[0] == '/') {
    std::string dir = withoutTrailingSlashes(base);
    if (dir != "/") dir += '/';
    return dir + "vesk";
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return Error::New("$HOME is not defined");
  std::string dir = withoutTrailingSlashes(home);
  if (dir != "/") dir += '/';
  return dir + std::string(homeFallback) + "/vesk";
}

// SQLite opens a database only when its path leaves room for the names it
// puts beside it ("-journal", "-wal": 8 bytes more), and the longest database
// path in the data folder is the backup's temporary copy. A folder too deep
// for that would fail only at the open, after its folders were made, with no
// path in SQLite's message; it is refused before anything is created.
Error checkDataFolderLength(const std::string& dbPath) {
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const size_t room = static_cast<size_t>(vfs != nullptr ? vfs->mxPathname : 512) - 8;
  const std::string folder = files::directoryOf(dbPath);
  const size_t longest = files::temporaryPathFor(dbPath + ".bak").size();
  if (longest <= room) return {};
  return Error::New(fmt::format("data folder path too long for SQLite: {} bytes, at most {}: {}",
                                folder.size(), room - (longest - folder.size()), folder));
}

}  // namespace

Result<std::string> DefaultDBPath() {
  Result<std::string> dir = baseDirectory("XDG_CONFIG_HOME", ".config");
  if (!dir) return dir.error();
  std::string path = *dir + "/data.db";
  if (Error err = checkDataFolderLength(path)) return err;
  return path;
}

Result<std::string> DefaultCacheDir() { return baseDirectory("XDG_CACHE_HOME", ".cache"); }

}  // namespace vesk::db
