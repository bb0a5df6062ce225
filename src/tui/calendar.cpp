// The calendar tab: the month grid of due waterings and the selected day's
// tasks.
#include "tui/calendar.hpp"

#include "model/engine.hpp"
#include "tui/model.hpp"

namespace vesk::tui {

int calendarEventCount(const Model& m) {
  // Only plants that already need water are due today, so this is also the
  // number of plants waiting for water now.
  const model::ModelConfig cfg = m.effectiveModelCfg();
  const model::Time at = m.now();
  const model::Time today = at.Local().DateOnly();
  int count = 0;
  for (const model::Plant& p : m.plants) {
    if (model::IsDueOnDateWithConfig(p, today, at, cfg, m.weatherReady, m.weatherNow.TemperatureC).due) ++count;
  }
  return count;
}

Cmd handleCalendarKey(Model& m, const term::KeyMsg& key) {
  // The tab's keys arrive with the calendar itself.
  return {};
}

std::string renderCalendarTab(const Model& m) { return {}; }

}  // namespace vesk::tui
