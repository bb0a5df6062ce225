// The dashboard's whole screen, as drawn after every update: the 80 x 24 and
// 200 x 60 frames over the nine sample plants, on a true-colour terminal.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "db/store.hpp"
#include "term/colorprofile.hpp"
#include "tui/commands.hpp"
#include "tui/model.hpp"

namespace {

namespace fs = std::filesystem;
using vesk::tui::Model;

struct Dashboard {
  fs::path dir;
  std::unique_ptr<vesk::db::Store> store;
  Model model;

  Dashboard(int width, int height) {
    dir = fs::temp_directory_path() / ("vesk-bench-view-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.toml") << "language = \"en\"\nfast_boot = true\n";
    store = std::move(vesk::db::Store::Open((dir / "data.db").string()).value);
    vesk::term::SetColorProfileDetector([](int) { return vesk::term::ColorProfile::TrueColor; });
    model = vesk::tui::New({.store = store.get()}, false);
    vesk::tui::setUpTheme(model);
    model.weatherLoading = false;
    auto plants = store->ListPlants();
    auto log = store->AllCareLog(vesk::tui::kCareLogLimit);
    model = vesk::tui::Update(std::move(model), vesk::tui::plantsLoadedMsg{plants.value, {}}).first;
    model = vesk::tui::Update(std::move(model), vesk::tui::careLogLoadedMsg{log.value, {}}).first;
    model = vesk::tui::Update(std::move(model), vesk::term::WindowSizeMsg{width, height}).first;
    model.status = "Watered: Monstera — tank at 100%";
  }
  ~Dashboard() {
    store.reset();
    fs::remove_all(dir);
  }
};

void BM_ViewFrame(benchmark::State& state) {
  Dashboard d(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    std::string screen = vesk::tui::View(d.model);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_ViewFrame)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
