// Width measuring runs for every line of every frame; these are the shapes of
// text the dashboard measures most.
#include <benchmark/benchmark.h>

#include <string>

#include "term/width.hpp"
#include "tui/text.hpp"

namespace {

using vesk::term::StyledTermWidth;
using vesk::term::Width;

// An 80-cell card line in true colour: ASCII text between SGR sequences.
std::string AsciiStyledLine() {
  std::string s;
  for (int i = 0; i < 8; ++i) {
    s += "\x1b[38;2;167;192;128;48;2;45;53;59m";
    s += "Monstera ";
    s += "\x1b[0m ";
  }
  return s;
}

// An 80-cell line as the dashboard draws it in Russian: Cyrillic, a water
// bar of box glyphs, an emoji and a percentage, each piece styled.
std::string MixedStyledLine() {
  std::string s = "\x1b[1;38;2;211;198;170m│ 🌿 Фикус лировидный · Гостиная\x1b[0m  ";
  s += "\x1b[38;2;219;188;127m";
  for (int i = 0; i < 20; ++i) s += i < 11 ? "▰" : "▱";
  s += "\x1b[0m 55%   \x1b[38;2;133;146;137mчерез 2 дня\x1b[0m    │";
  return s;
}

void BM_WidthAsciiStyledLine(benchmark::State& state) {
  const std::string line = AsciiStyledLine();
  for (auto _ : state) benchmark::DoNotOptimize(Width(line));
}
BENCHMARK(BM_WidthAsciiStyledLine);

void BM_WidthMixedStyledLine(benchmark::State& state) {
  const std::string line = MixedStyledLine();
  for (auto _ : state) benchmark::DoNotOptimize(Width(line));
}
BENCHMARK(BM_WidthMixedStyledLine);

void BM_StyledTermWidthMixedLine(benchmark::State& state) {
  const std::string line = MixedStyledLine();
  for (auto _ : state) benchmark::DoNotOptimize(StyledTermWidth(line));
}
BENCHMARK(BM_StyledTermWidthMixedLine);

void BM_TruncateWidthLongLine(benchmark::State& state) {
  std::string line;
  for (int i = 0; i < 10; ++i) line += "Полить утром, если почва сухая. ";
  for (auto _ : state) benchmark::DoNotOptimize(vesk::tui::truncateWidth(line, 60));
}
BENCHMARK(BM_TruncateWidthLongLine);

void BM_WrapBlockParagraph(benchmark::State& state) {
  const std::string text =
      "Ставит растение на подоконник с рассеянным светом и поливает, когда верхний "
      "слой почвы подсыхает на два-три сантиметра.\n\nЗимой полив реже.";
  for (auto _ : state) benchmark::DoNotOptimize(vesk::tui::wrapBlock(text, 34));
}
BENCHMARK(BM_WrapBlockParagraph);

}  // namespace

BENCHMARK_MAIN();
