// The calendar tab: the month grid of due waterings and the selected day's
// tasks.
#include "model/engine.hpp"
#include "tui/model.hpp"

namespace vesk::tui {

int Model::calendarEventCount() const {
  // Only plants that already need water are due today, so this is also the
  // number of plants waiting for water now.
  const model::ModelConfig cfg = effectiveModelCfg();
  const model::Time at = now();
  const model::Time today = at.Local().DateOnly();
  int count = 0;
  for (const model::Plant& p : plants) {
    if (model::IsDueOnDateWithConfig(p, today, at, cfg, weatherReady, weatherNow.TemperatureC).due) ++count;
  }
  return count;
}

Cmd Model::handleCalendarKey(const term::KeyMsg& key) {
  // The tab's keys arrive with the calendar itself.
  return {};
}

std::string Model::renderCalendarTab() const { return {}; }

}  // namespace vesk::tui
