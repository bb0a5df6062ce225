#pragma once
// Steps the store's sources share on a connection they already hold.

#include <cstdint>
#include <string_view>

#include "base/error.hpp"
#include "model/time.hpp"

namespace vesk::db {

class Connection;

Error addCareLogAt(Connection& conn, int64_t plantID, std::string_view eventType, std::string_view message,
                   const model::Time& at);

}  // namespace vesk::db
