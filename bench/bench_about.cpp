// The animated screens, drawn about 30 times a second while shown: the About
// screen and the splash at 80 x 24 and 200 x 60 on a true-colour terminal,
// and the bytes the renderer writes for one animation step.

#include <benchmark/benchmark.h>

#include "term/colorprofile.hpp"
#include "term/frame.hpp"
#include "tui/model.hpp"
#include "tui/random.hpp"
#include "tui/splash.hpp"
#include "tui/theme.hpp"

namespace {

using vesk::tui::Model;

Model sized(int w, int h) {
  vesk::term::SetColorProfileDetector([](int) { return vesk::term::ColorProfile::TrueColor; });
  vesk::tui::InitTerminalDisplay();
  Model m;
  m.lang = vesk::model::Language::English;
  m.width = w;
  m.height = h;
  return m;
}

Model aboutModel(int w, int h) {
  Model m = sized(w, h);
  m.tab = vesk::tui::Tab::About;
  return m;
}

Model splashModel(int w, int h, vesk::tui::SplashPhase phase) {
  Model m = sized(w, h);
  vesk::tui::seedRandom(1);
  m.splash.splashPhase = phase;
  m.splash.splashRevealProg = 0.5;
  m.splash.splashFadeProg = 0.5;  // strength 0.25: the faint fog with the block
  vesk::tui::initSplashFog(m);
  return m;
}

void BM_AboutView(benchmark::State& state) {
  Model m = aboutModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    m.about.aboutFogTime += 0.03;
    std::string screen = vesk::tui::View(m);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_AboutView)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);

void BM_SplashView(benchmark::State& state) {
  const auto phase = static_cast<vesk::tui::SplashPhase>(state.range(2));
  Model m = splashModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), phase);
  for (auto _ : state) {
    vesk::tui::updateSplashFog(m);
    std::string screen = vesk::tui::View(m);
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_SplashView)
    ->ArgNames({"w", "h", "phase"})
    ->Args({80, 24, 0})
    ->Args({200, 60, 0})
    ->Args({200, 60, 2})
    ->Unit(benchmark::kMicrosecond);

// What one animation step costs on the wire: the renderer's output for the
// next frame after the previous one is on screen.
void BM_AboutFrameBytes(benchmark::State& state) {
  Model m = aboutModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  vesk::term::FrameRenderer renderer;
  renderer.Resize(m.height);
  renderer.Render(vesk::tui::View(m));
  std::size_t bytes = 0;
  for (auto _ : state) {
    m.about.aboutFogTime += 0.03;
    bytes += renderer.Render(vesk::tui::View(m)).size();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AboutFrameBytes)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);

void BM_SplashFrameBytes(benchmark::State& state) {
  Model m = splashModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        vesk::tui::SplashPhase::Hold);
  vesk::term::FrameRenderer renderer;
  renderer.Resize(m.height);
  renderer.Render(vesk::tui::View(m));
  std::size_t bytes = 0;
  for (auto _ : state) {
    vesk::tui::updateSplashFog(m);
    bytes += renderer.Render(vesk::tui::View(m)).size();
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SplashFrameBytes)->Args({80, 24})->Args({200, 60})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
