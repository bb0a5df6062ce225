#pragma once
// The three non-interactive reports. The table and the summary are built whole
// and written in one write; the JSON is written in pieces as it is built.

#include <ostream>

#include "base/error.hpp"
#include "db/store.hpp"

namespace vesk::statuscli {

Error Print(std::ostream& out, db::Store& store);
Error PrintSummary(std::ostream& out, db::Store& store);
Error PrintJSON(std::ostream& out, db::Store& store);

}  // namespace vesk::statuscli
