// The care the user records, against the figures asked of it: taking back the
// deletion of a plant with 1,000 care-log entries, and watering 100 marked
// plants in one transaction. Both on a real database file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "dashboard.hpp"
#include "tui/actions.hpp"
#include "tui/plants.hpp"
#include "tui/undo.hpp"

namespace {

using vesk::bench::Dashboard;

void reload(Dashboard& d) {
  auto plants = d.store->ListPlants();
  d.model = vesk::tui::Update(std::move(d.model), vesk::tui::plantsLoadedMsg{*plants, {}}).first;
}

void focusFirst(Dashboard& d) {
  d.model.grid.cursorRow = 0;
  d.model.grid.cursorCol = 0;
}

// "d", "y", then the timed "u": the plant and its 1,000 entries come back.
void BM_UndoDeleteOfPlantWith1000Entries(benchmark::State& state) {
  Dashboard d("undo-delete", 80, 24);
  const int64_t id = d.model.plants.front().ID;
  (void)d.store->Transact([&](vesk::db::StoreTx& tx) -> vesk::Error {
    for (int i = 0; i < 1000; ++i) {
      if (vesk::Error e = tx.AddCareLog(id, "watered", "Normal watering (2L water added)",
                                        vesk::model::Time::Now()))
        return e;
    }
    return {};
  });
  focusFirst(d);
  for (auto _ : state) {
    state.PauseTiming();
    (void)vesk::tui::deleteSelectedPlant(d.model);
    state.ResumeTiming();
    benchmark::DoNotOptimize(vesk::tui::undoLast(d.model));
  }
  if (d.model.err || d.store->CareLogForPlant(id, 2000)->size() < 1000)
    state.SkipWithError("not restored");
}
BENCHMARK(BM_UndoDeleteOfPlantWith1000Entries)->Unit(benchmark::kMillisecond);

// The sample garden grown to 100 plants, each with its entry, and loaded.
void hundredPlants(Dashboard& d) {
  (void)d.store->Transact([&](vesk::db::StoreTx& tx) -> vesk::Error {
    for (int i = static_cast<int>(d.model.plants.size()); i < 100; ++i) {
      vesk::model::Plant p;
      p.Name = "Plant " + std::to_string(i);
      p.Location = "shelf";
      p.BaseIntervalDays = 3 + i % 10;
      p.WaterLevel = 40;
      p.State = vesk::model::PlantState::Normal;
      if (vesk::Error e = tx.SavePlant(p)) return e;
      if (vesk::Error e =
              tx.AddCareLog(p.ID, "added", "Plant added to greenhouse", vesk::model::Time::Now()))
        return e;
    }
    return {};
  });
  reload(d);
}

// Every plant of a 100-plant garden marked, then the timed "w".
void BM_WaterMarked100Plants(benchmark::State& state) {
  Dashboard d("water-marked", 80, 24);
  hundredPlants(d);
  for (auto _ : state) {
    state.PauseTiming();
    d.model.grid.marked.clear();
    for (const vesk::model::Plant& p : d.model.plants) d.model.grid.marked.push_back(p.ID);
    state.ResumeTiming();
    benchmark::DoNotOptimize(vesk::tui::waterSelected(d.model));
    state.PauseTiming();
    // Taken back, so every round waters the same garden.
    (void)vesk::tui::undoLast(d.model);
    state.ResumeTiming();
  }
  if (d.model.err || d.model.plants.size() != 100) state.SkipWithError("not watered");
}
BENCHMARK(BM_WaterMarked100Plants)->Unit(benchmark::kMillisecond);

// The dashboard's day tick on 100 plants: the garden read, brought to date and
// its worthwhile changes written in one transaction. Arg: the minutes between
// ticks (1, as the dashboard runs: nearly nothing to write; 60: every plant).
void BM_DayTick100Plants(benchmark::State& state) {
  Dashboard d("day-tick", 80, 24);
  hundredPlants(d);
  vesk::model::Time now = vesk::model::Time::Now();
  d.model.services.clock = [&now] { return now; };
  const auto step = std::chrono::minutes(state.range(0));
  for (auto _ : state) {
    now = now.Add(step);
    auto [next, cmd] = vesk::tui::Update(std::move(d.model), vesk::tui::dayProgressTickMsg{});
    d.model = std::move(next);
    benchmark::DoNotOptimize(cmd);
  }
  if (d.model.err || d.model.plants.size() != 100) state.SkipWithError("tick failed");
}
BENCHMARK(BM_DayTick100Plants)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
