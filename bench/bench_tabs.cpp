// The care log and settings tabs as drawn after every update at 200 x 60 on a
// true-colour terminal, and one settings change with its file write.

#include <benchmark/benchmark.h>

#include <string>

#include "dashboard.hpp"
#include "term/input.hpp"
#include "tui/model.hpp"
#include "tui/settings.hpp"

namespace {

// At 200 x 60, with fifty entries in the care log: the most the dashboard
// ever holds.
struct Dashboard : vesk::bench::Dashboard {
  explicit Dashboard(vesk::tui::Tab tab) : vesk::bench::Dashboard("tabs", 200, 60, 50) {
    model.tab = tab;
    model.status = "Default watering interval: 8 days";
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
