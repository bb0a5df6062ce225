#pragma once
// The three non-interactive reports. Each builds its whole text first and
// writes it to `out` in one write.

#include <ostream>

#include "db/store.hpp"
#include "model/error.hpp"

namespace vesk::statuscli {

Error Print(std::ostream& out, db::Store& store);
Error PrintSummary(std::ostream& out, db::Store& store);
Error PrintJSON(std::ostream& out, db::Store& store);

}  // namespace vesk::statuscli
