#pragma once
// The reports for scripts and status bars: the status table, the one-line
// summary and the JSON list (the calendar feed, the reminder and the garden's
// export and import have headers of their own). The table and the summary are
// built whole and written in one write; the JSON is written in pieces as it
// is built.

#include <ostream>

#include "base/error.hpp"
#include "db/store.hpp"

namespace vesk::reports {

Error Print(std::ostream& out, db::Store& store);
Error PrintSummary(std::ostream& out, db::Store& store);
Error PrintJSON(std::ostream& out, db::Store& store);

}  // namespace vesk::reports
