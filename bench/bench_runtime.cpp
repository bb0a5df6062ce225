// The terminal runtime's hot paths: turning a view into bytes for the
// terminal (bytes written per frame are reported as counters), and decoding
// input.

#include <benchmark/benchmark.h>

#include <string>

#include "term/frame.hpp"
#include "term/input.hpp"

namespace {

using vesk::term::FrameRenderer;
using vesk::term::InputDecoder;
using vesk::term::InputEvent;

// A dashboard-sized screen: 24 lines of 80 cells with colour sequences.
std::string screen(int changedLine = -1, int version = 0) {
  std::string out;
  for (int i = 0; i < 24; ++i) {
    // The newline goes before each row but the first, so 24 rows hold 23 newlines and no empty row
    // follows the last.
    if (i) out += '\n';
    out += "\x1b[38;2;120;200;120m│\x1b[0m ";
    // The mark is one byte and one cell either way, a digit or a space, so two versions of the
    // screen have equal length. The default changedLine of -1 matches no row.
    std::string mark = i == changedLine ? std::to_string(version % 10) : " ";
    out += mark + " Монстера  ██████████░░░░  62 %  полить через 3 дн.  строка " +
           std::to_string(i % 10) + "            \x1b[38;2;120;200;120m│\x1b[0m";
  }
  return out;
}

void BM_FrameUnchanged(benchmark::State& state) {
  FrameRenderer r;
  r.Resize(24);
  const std::string view = screen();
  // This untimed call gives the renderer its previous frame; without it the first timed call would
  // have nothing to compare with.
  r.Render(view);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = r.Render(view);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes/frame"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameUnchanged);

void BM_FrameOneLineChanged(benchmark::State& state) {
  FrameRenderer r;
  r.Resize(24);
  // The two views differ in a single byte, the "1" or "2" at the start of the text in row 10,
  // counted from 0.
  const std::string a = screen(10, 1), b = screen(10, 2);
  r.Render(a);
  std::size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    // Since a is already on screen, flip turns true first and b is drawn; from then on each frame
    // differs from the one before it.
    std::string out = r.Render((flip = !flip) ? b : a);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes/frame"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
  std::size_t start = 0;
  // Ten newlines passed put start at row 10, the changed one. Its length is in bytes, with colour
  // sequences and multi-byte letters, to set against the bytes per frame.
  for (int i = 0; i < 10; ++i) start = a.find('\n', start) + 1;
  state.counters["line bytes"] = static_cast<double>(a.find('\n', start) - start);
}
BENCHMARK(BM_FrameOneLineChanged);

void BM_FrameFullRepaint(benchmark::State& state) {
  FrameRenderer r;
  r.Resize(24);
  const std::string view = screen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Repeated in each round, because the Render below leaves the view as the known frame and the
    // next round would otherwise measure the unchanged case.
    r.Invalidate();
    std::string out = r.Render(view);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes/frame"] =
      static_cast<double>(bytes) / static_cast<double>(state.iterations());
  state.counters["view bytes"] = static_cast<double>(view.size());
}
BENCHMARK(BM_FrameFullRepaint);

void BM_DecodeMixedInput(benchmark::State& state) {
  // One unit mixes plain letters, arrow keys with and without Ctrl, Enter, a mouse press, its
  // release, a wheel step and a two-byte Cyrillic letter.
  std::string stream;
  for (int i = 0; i < 100; ++i)
    stream += "jk\x1b[A\x1b[1;5B\r\x1b[<0;12;7M\x1b[<0;12;7m\x1b[<65;3;4Mйq ";
  InputDecoder d;
  std::vector<InputEvent> events;
  for (auto _ : state) {
    // Cleared so that the list holds one pass at a time; the events counter after the loop thus
    // reports a single pass over the stream.
    events.clear();
    d.Feed(stream, events);
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(stream.size() * state.iterations()));
  state.counters["events"] = static_cast<double>(events.size());
}
BENCHMARK(BM_DecodeMixedInput);

void BM_DecodePaste64K(benchmark::State& state) {
  std::string text;
  while (text.size() < 64 * 1024) text += "Фикус Бенджамина, полив раз в 7 дней. ";
  const std::string stream = "\x1b[200~" + text + "\x1b[201~";
  InputDecoder d;
  std::vector<InputEvent> events;
  for (auto _ : state) {
    events.clear();
    // The paste arrives in pieces of 4,096 bytes, cut without regard to letters, so a piece may
    // end inside a two-byte one. The same decoder takes all the pieces, as the start and end
    // markers lie in different ones.
    for (std::size_t i = 0; i < stream.size(); i += 4096)
      d.Feed(std::string_view(stream).substr(i, 4096), events);
    benchmark::DoNotOptimize(events);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(stream.size() * state.iterations()));
}
BENCHMARK(BM_DecodePaste64K);

}  // namespace

BENCHMARK_MAIN();
