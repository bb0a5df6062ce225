// Placeholder until the reports arrive.
#include "statuscli/statuscli.hpp"

namespace vesk::statuscli {
// Each report fails with an error naming itself, and neither the stream nor the store passed in is
// touched.
Error Print(std::ostream&, db::Store&) { return Error::New("status report not built yet"); }
Error PrintSummary(std::ostream&, db::Store&) { return Error::New("summary report not built yet"); }
Error PrintJSON(std::ostream&, db::Store&) { return Error::New("json report not built yet"); }
}  // namespace vesk::statuscli
