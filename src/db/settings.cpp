// Placeholder until the settings file arrives: lets the store link.
#include "db/store.hpp"

namespace vesk::db {
Error Store::migrateLegacySettings() { return {}; }
}  // namespace vesk::db
