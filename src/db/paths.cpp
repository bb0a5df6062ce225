#include <cstdlib>
#include <string>
#include <string_view>

#include "db/store.hpp"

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

}  // namespace

Result<std::string> DefaultDBPath() {
  Result<std::string> dir = baseDirectory("XDG_CONFIG_HOME", ".config");
  if (!dir) return dir.error();
  return *dir + "/data.db";
}

Result<std::string> DefaultCacheDir() { return baseDirectory("XDG_CACHE_HOME", ".cache"); }

}  // namespace vesk::db
