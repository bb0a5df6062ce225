// The calendar tab with many plants at 200 x 60: the whole screen, the tab's
// body alone, the tab label's count, and for comparison the grid asked of the
// engine day by day.

#include <benchmark/benchmark.h>

#include <string>

#include "model/engine.hpp"
#include "term/colorprofile.hpp"
#include "tui/calendar.hpp"
#include "tui/model.hpp"

namespace {

using vesk::tui::Model;
namespace model = vesk::model;

Model calendarModel(int plants) {
  vesk::term::SetColorProfileDetector([](int) { return vesk::term::ColorProfile::TrueColor; });
  Model m = vesk::tui::New({}, false);
  vesk::tui::setUpTheme(m);
  m.splash = {};
  m.lang = model::Language::English;
  const model::Time now = model::Time::Now();
  // The clock returns the one instant captured here by value, the same that stamps the plants and
  // log entries, so the model does not age while the timed loops run.
  m.services.clock = [now] { return now; };
  for (int i = 0; i < plants; ++i) {
    model::Plant p;
    p.ID = i + 1;
    p.Name = "Plant " + std::to_string(i + 1);
    p.Location = "office";
    // Intervals run from 3 to 21 days and repeat every 19 plants: i = 20 gives 3 + 1 = 4.
    p.BaseIntervalDays = 3 + i % 19;
    p.IsOutdoor = i % 4 == 0;
    // 37 and 101 share no factor, so 101 plants in a row take each level from 0 to 100 once. Zero
    // falls at i = 0, 101, 202 and so on, which leaves a garden of 9 with just one such plant.
    p.WaterLevel = (i * 37) % 101;  // some at 0: due today
    p.State = p.WaterLevel == 0 ? model::PlantState::WaterNow : model::PlantState::Normal;
    p.LastUpdatedAt = now;
    m.plants.push_back(std::move(p));
  }
  for (int i = 0; i < 50; ++i) {
    model::CareLogEntry e;
    e.ID = i + 1;
    // The IDs go 1, 4, 7 up to 148, so with 9 plants only the first three entries name a plant in
    // the model.
    e.PlantID = i * 3 + 1;
    e.EventType = i % 2 ? "watered" : "task_done";
    e.CreatedAt = now;
    m.careLog.push_back(std::move(e));
  }
  m = vesk::tui::Update(std::move(m), vesk::term::WindowSizeMsg{200, 60}).first;
  m.tab = vesk::tui::Tab::Calendar;
  return m;
}

void BM_CalendarView(benchmark::State& state) {
  const Model m = calendarModel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string screen = vesk::tui::View(m);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_CalendarView)->Arg(9)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CalendarTabBody(benchmark::State& state) {
  const Model m = calendarModel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string body = vesk::tui::renderCalendarTab(m);
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_CalendarTabBody)->Arg(9)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CalendarEventCount(benchmark::State& state) {
  const Model m = calendarModel(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vesk::tui::calendarEventCount(m));
}
BENCHMARK(BM_CalendarEventCount)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What the grid would cost with one engine question per plant and day cell.
void BM_GridDayByDayReference(benchmark::State& state) {
  const Model m = calendarModel(static_cast<int>(state.range(0)));
  const model::ModelConfig cfg = m.effectiveModelCfg();
  const model::Time now = m.now;
  const model::Time first =
      model::Time::Date(now.Year(), now.Month(), 1, 0, 0, 0, 0, model::Zone::Local());
  for (auto _ : state) {
    int due = 0;
    // The walk ends at the first day of the next month, so a 31-day month with 1,000 plants asks
    // the engine 31,000 questions per iteration.
    for (model::Time d = first; d.Month() == now.Month(); d = d.AddDays(1)) {
      for (const model::Plant& p : m.plants) {
        due += model::IsDueOnDateWithConfig(p, d, now, cfg, m.liveTempC()).due;
      }
    }
    // The sum is handed over so that the compiler cannot drop the calls whose results it adds up.
    benchmark::DoNotOptimize(due);
  }
}
BENCHMARK(BM_GridDayByDayReference)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
