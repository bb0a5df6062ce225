// The care log and settings tabs as drawn after every update at 200 x 60 on a
// true-colour terminal, and one settings change with its file write.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "db/store.hpp"
#include "term/colorprofile.hpp"
#include "term/input.hpp"
#include "tui/commands.hpp"
#include "tui/model.hpp"
#include "tui/settings.hpp"

namespace {

namespace fs = std::filesystem;
using vesk::tui::Model;

struct Dashboard {
  fs::path dir;
  std::unique_ptr<vesk::db::Store> store;
  Model model;

  explicit Dashboard(vesk::tui::Tab tab) {
    dir = fs::temp_directory_path() / ("vesk-bench-tabs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "settings.toml") << "language = \"en\"\nfast_boot = true\n";
    store = std::move(vesk::db::Store::Open((dir / "data.db").string()).value);
    // Fifty entries: the most the dashboard ever holds.
    auto plants = store->ListPlants();
    for (int i = 0; i < 50; ++i) {
      store->AddCareLog(plants.value[i % plants.value.size()].ID, "watered",
                        "Полив нормальный (внесено 2л воды)");
    }
    vesk::term::SetColorProfileDetector([](int) { return vesk::term::ColorProfile::TrueColor; });
    model = vesk::tui::New({.store = store.get(), .weather = nullptr, .clock = {}}, false);
    vesk::tui::setUpTheme(model);
    model.weatherLoading = false;
    auto log = store->AllCareLog(vesk::tui::kCareLogLimit);
    model = vesk::tui::Update(std::move(model), vesk::tui::plantsLoadedMsg{plants.value, {}}).first;
    model = vesk::tui::Update(std::move(model), vesk::tui::careLogLoadedMsg{log.value, {}}).first;
    model = vesk::tui::Update(std::move(model), vesk::term::WindowSizeMsg{200, 60}).first;
    model.tab = tab;
    model.status = "Default watering interval: 8 days";
  }
  ~Dashboard() {
    store.reset();
    fs::remove_all(dir);
  }
};

void BM_ViewCareLog(benchmark::State& state) {
  Dashboard d(vesk::tui::Tab::CareLog);
  if (d.model.careLog.size() != 50) state.SkipWithError("the care log should hold 50 entries");
  for (auto _ : state) {
    std::string screen = vesk::tui::View(d.model);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_ViewCareLog)->Unit(benchmark::kMicrosecond);

void BM_ViewSettings(benchmark::State& state) {
  Dashboard d(vesk::tui::Tab::Settings);
  d.model.settings.cursor = 1;
  for (auto _ : state) {
    std::string screen = vesk::tui::View(d.model);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_ViewSettings)->Unit(benchmark::kMicrosecond);

// "l" on the default-interval row: the change, its status, and the settings
// file read and replaced whole.
void BM_SettingsChange(benchmark::State& state) {
  Dashboard d(vesk::tui::Tab::Settings);
  d.model.settings.cursor = static_cast<int>(vesk::tui::SettingsRow::DefaultInterval);
  vesk::term::KeyMsg right;
  right.code = vesk::term::Key::Right;
  vesk::term::KeyMsg left;
  left.code = vesk::term::Key::Left;
  bool up = true;
  for (auto _ : state) {
    vesk::tui::handleSettingsKey(d.model, up ? right : left);
    up = !up;
  }
  if (d.model.err) state.SkipWithError(d.model.err.message().c_str());
}
BENCHMARK(BM_SettingsChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
