// The dashboard's whole screen, as drawn after every update: the 80 x 24 and
// 200 x 60 frames over the nine sample plants, on a true-colour terminal.

#include <benchmark/benchmark.h>

#include <string>

#include "dashboard.hpp"
#include "tui/model.hpp"

namespace {

void BM_ViewFrame(benchmark::State& state) {
  vesk::bench::Dashboard d("view", static_cast<int>(state.range(0)),
                           static_cast<int>(state.range(1)));
  d.model.status = "Watered: Monstera — tank at 100%";
  for (auto _ : state) {
    std::string screen = vesk::tui::View(d.model);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_ViewFrame)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
