// The plants tab with large gardens: the whole screen drawn (only the cards
// in view are built), one cursor key with the screen drawn after it, and
// Update alone.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/store.hpp"
#include "term/colorprofile.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/upkeep.hpp"

namespace {

using vesk::tui::Model;

Model garden(int plants, int width, int height) {
  vesk::term::SetColorProfileDetector([](int) { return vesk::term::ColorProfile::TrueColor; });
  Model m;
  m.lang = vesk::model::Language::English;
  m.splash.splashPhase = vesk::tui::SplashPhase::Done;
  vesk::tui::setUpTheme(m);
  const vesk::model::Time now = vesk::model::Time::Now();
  const vesk::model::PlantState states[] = {
      vesk::model::PlantState::Normal, vesk::model::PlantState::WaterNow,
      vesk::model::PlantState::ShiftedByRain, vesk::model::PlantState::Normal};
  for (int i = 0; i < plants; ++i) {
    vesk::model::Plant p;
    p.ID = i + 1;
    p.Name = "Plant number " + std::to_string(i);
    p.Location = i % 2 ? "living_room" : "Garden shed";
    p.BaseIntervalDays = 3 + i % 10;
    p.IsOutdoor = i % 3 == 0;
    p.WaterLevel = (i * 7) % 101;
    p.State = states[i % 4];
    p.LastUpdatedAt = now;
    p.CreatedAt = now;
    m.plants.push_back(std::move(p));
  }
  m = vesk::tui::Update(std::move(m), vesk::term::WindowSizeMsg{width, height}).first;
  return m;
}

void BM_PlantsView(benchmark::State& state) {
  const Model m = garden(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                         static_cast<int>(state.range(2)));
  for (auto _ : state) {
    std::string screen = vesk::tui::View(m);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_PlantsView)
    ->ArgsProduct({{9, 1000, 10000}, {80}, {24}})
    ->ArgsProduct({{9, 1000, 10000}, {200}, {60}})
    ->Unit(benchmark::kMicrosecond);

// The tab's body alone, without the frame around it.
void BM_PlantsTabBody(benchmark::State& state) {
  const Model m = garden(static_cast<int>(state.range(0)), 200, 60);
  for (auto _ : state) benchmark::DoNotOptimize(vesk::tui::renderPlantsTab(m));
}
BENCHMARK(BM_PlantsTabBody)->Arg(9)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CursorKeyThenView(benchmark::State& state) {
  Model m = garden(10000, 200, 60);
  const vesk::term::KeyMsg keys[] = {*vesk::term::ParseKey("j"), *vesk::term::ParseKey("k")};
  int i = 0;
  for (auto _ : state) {
    auto [next, cmd] = vesk::tui::Update(std::move(m), keys[i++ % 2]);
    m = std::move(next);
    std::string screen = vesk::tui::View(m);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_CursorKeyThenView)->Unit(benchmark::kMicrosecond);

// Update alone, as the runtime calls it (the model moved in and out): the
// same time at 9 and 10,000 plants shows the plant list is not copied.
void BM_CursorKeyUpdate(benchmark::State& state) {
  Model m = garden(static_cast<int>(state.range(0)), 80, 24);
  const vesk::term::KeyMsg keys[] = {*vesk::term::ParseKey("l"), *vesk::term::ParseKey("h")};
  int i = 0;
  for (auto _ : state) {
    auto [next, cmd] = vesk::tui::Update(std::move(m), keys[i++ % 2]);
    m = std::move(next);
    benchmark::DoNotOptimize(cmd);
  }
}
BENCHMARK(BM_CursorKeyUpdate)->Arg(9)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same key on a 100-plant garden, with the dashboard's look for other
// writers (the settings file's stamp and the database's data version) before
// it: Arg 1 with the store the look asks, Arg 0 without one. The difference is
// the look's cost per key.
void BM_CursorKeyUpdateLookingForOtherWriters(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("vesk-bench-look-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::unique_ptr<vesk::db::Store> store;
  Model m = garden(100, 80, 24);
  if (state.range(0) == 1) {
    store = std::move(vesk::db::Store::Open((dir / "data.db").string()).value());
    (void)store->LoadSettings();
    m.services.store = store.get();
    m.dataVersion = store->DataVersion().value();
  }
  const vesk::term::KeyMsg keys[] = {*vesk::term::ParseKey("l"), *vesk::term::ParseKey("h")};
  int i = 0;
  for (auto _ : state) {
    auto [next, cmd] = vesk::tui::Update(std::move(m), keys[i++ % 2]);
    m = std::move(next);
    benchmark::DoNotOptimize(cmd);
  }
  m.services.store = nullptr;
  store.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_CursorKeyUpdateLookingForOtherWriters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One look itself, when it runs (the watch tick, or a key after a pause).
void BM_LookForOtherWriters(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("vesk-bench-once-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto store = std::move(vesk::db::Store::Open((dir / "data.db").string()).value());
  (void)store->LoadSettings();
  Model m = garden(100, 80, 24);
  m.services.store = store.get();
  m.dataVersion = store->DataVersion().value();
  for (auto _ : state) benchmark::DoNotOptimize(vesk::tui::noticeOtherWriters(m));
  m.services.store = nullptr;
  store.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_LookForOtherWriters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
