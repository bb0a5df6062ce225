#include <cstdlib>
#include <string>

#include "db/store.hpp"

namespace vesk::db {

Result<std::string> DefaultDBPath() {
  // HOME only: falling back to the account database would let a caller that
  // cleared HOME (a test, a sandbox) write into the real home directory.
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return Error::New("$HOME is not defined");
  std::string dir = home;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir != "/") dir += '/';
  return dir + ".config/vesk/data.db";
}

}  // namespace vesk::db
