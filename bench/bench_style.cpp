// Hot paths of the styling code: a full screen styled cell by cell (the About
// screen's fog), the frame around the dashboard, measuring a styled line, and
// splicing a dialog line into a styled screen line.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "term/ansi.hpp"
#include "term/layout.hpp"
#include "term/style.hpp"

namespace {

using vesk::term::Color;
using vesk::term::ColorProfile;
using vesk::term::Style;

// Both tables are indexed by the same level, 0 to 5, so they need six entries each, matching the %
// 6 below. Level 0 is a blank in the background's own colour.
const char* const kFogColors[] = {"#272e33", "#2d353b", "#414b50", "#5a6158", "#7c8377", "#8fa18a"};
const char* const kFogGlyphs[] = {" ", "░", "▒", "▓", "·", "~"};

std::string renderCells(int width, int height, ColorProfile profile) {
  std::string screen;
  // Room for 48 bytes per cell, 576,000 for 200 x 60, keeps the growth of the string largely out
  // of the measured time.
  screen.reserve(static_cast<std::size_t>(width * height) * 48);
  for (int r = 0; r < height; ++r) {
    if (r > 0) screen += '\n';
    for (int c = 0; c < width; ++c) {
      // Along a row the level alternates between two values three apart: row 0 gives 0, 3, 0, 3
      // and row 1 gives 1, 4, 1, 4. Neighbours in a row therefore never share a colour, and no two
      // of them could be merged into one styled run.
      int level = (r * 7 + c * 3) % 6;
      // RenderTo appends straight to the screen, so no string is returned per cell;
      // BM_RenderScreenCellByCellStrings measures the other way.
      Style()
          .Foreground(kFogColors[level])
          .Background("#272e33")
          .RenderTo(screen, kFogGlyphs[level], profile);
    }
  }
  return screen;
}

void BM_RenderScreenCellByCell(benchmark::State& state) {
  const auto profile = static_cast<ColorProfile>(state.range(0));
  for (auto _ : state) {
    std::string screen = renderCells(200, 60, profile);
    benchmark::DoNotOptimize(screen);
  }
  // One item is one cell, so the reported rate is cells per second.
  state.SetItemsProcessed(state.iterations() * 200 * 60);
}
BENCHMARK(BM_RenderScreenCellByCell)
    ->Arg(static_cast<int>(ColorProfile::TrueColor))
    ->Arg(static_cast<int>(ColorProfile::ANSI256))
    ->Arg(static_cast<int>(ColorProfile::ANSI))
    ->Unit(benchmark::kMicrosecond);

// The same with a fresh string per cell, as code that calls Render does.
void BM_RenderScreenCellByCellStrings(benchmark::State& state) {
  for (auto _ : state) {
    std::string screen;
    screen.reserve(200 * 60 * 48);
    for (int r = 0; r < 60; ++r) {
      if (r > 0) screen += '\n';
      for (int c = 0; c < 200; ++c) {
        // Size, level formula and colours have to stay equal to those in renderCells, or the two
        // benchmarks would no longer compare the same screen.
        int level = (r * 7 + c * 3) % 6;
        screen += Style()
                      .Foreground(kFogColors[level])
                      .Background("#272e33")
                      .Render(kFogGlyphs[level], ColorProfile::TrueColor);
      }
    }
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_RenderScreenCellByCellStrings)->Unit(benchmark::kMicrosecond);

// The screen above with a bordered block placed over its centre.
void BM_PlaceAndSpliceOverScreen(benchmark::State& state) {
  const std::string screen = renderCells(200, 60, ColorProfile::TrueColor);
  const Style box = Style()
                        .Border(vesk::term::RoundedBorder())
                        .BorderForeground("#414b50")
                        .Background("#2d353b")
                        .Padding(1, 2)
                        .Width(54);
  const std::string dialog =
      box.Render("A dialog text that wraps over a few lines of the box and ends here.",
                 ColorProfile::TrueColor);
  const std::string placed = vesk::term::Place(200, 60, vesk::term::Left, vesk::term::Top, screen);
  // The rows are views into placed, and dialogRows below are views into dialog; both strings must
  // stay alive and unchanged until the last iteration.
  std::vector<std::string_view> rows;
  for (std::size_t start = 0;;) {
    std::size_t end = placed.find('\n', start);
    rows.push_back(std::string_view(placed).substr(
        start, end == std::string::npos ? std::string::npos : end - start));
    // The check comes after the push, so the text behind the last newline is kept as a row too,
    // and an empty block would still give one row.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::vector<std::string_view> dialogRows;
  for (std::size_t start = 0;;) {
    std::size_t end = dialog.find('\n', start);
    dialogRows.push_back(std::string_view(dialog).substr(
        start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // BlockWidth counts cells, not bytes, as x is a screen column. For a dialog of 7 rows, y is (60
  // - 7) / 2 = 26, and it covers rows 26 to 32.
  const int x = (200 - vesk::term::BlockWidth(dialog)) / 2;
  const int y = (60 - static_cast<int>(dialogRows.size())) / 2;
  for (auto _ : state) {
    // Only the size of this result is used below, for the reserve; the spliced rows come from
    // placed, made before the loop.
    std::string out = vesk::term::Place(200, 60, vesk::term::Left, vesk::term::Top, screen);
    std::string spliced;
    spliced.reserve(out.size() + dialog.size());
    for (int r = 0; r < 60; ++r) {
      if (r > 0) spliced += '\n';
      int j = r - y;
      // j is the dialog's own row number. Screen rows above the dialog give a negative j and rows
      // below it one past its end, and both are copied whole.
      if (j < 0 || j >= static_cast<int>(dialogRows.size())) {
        spliced += rows[static_cast<std::size_t>(r)];
        continue;
      }
      std::string_view line = rows[static_cast<std::size_t>(r)];
      // The width is taken from each dialog row, so the right-hand piece starts exactly where that
      // row ends. With x = 72 and a row of 56 cells, the pieces are 72, 56 and 72 cells, 200 in
      // all.
      int ow = vesk::term::ansi::Width(dialogRows[static_cast<std::size_t>(j)]);
      spliced += vesk::term::ansi::Cut(line, 0, x);
      spliced += dialogRows[static_cast<std::size_t>(j)];
      spliced += vesk::term::ansi::Cut(line, x + ow, 200);
    }
    benchmark::DoNotOptimize(spliced);
  }
}
BENCHMARK(BM_PlaceAndSpliceOverScreen)->Unit(benchmark::kMicrosecond);

// The dashboard's frame: 22 lines of 72 cells, bordered and padded.
void BM_RenderFrame(benchmark::State& state) {
  const Style frame = Style()
                          .Border(vesk::term::RoundedBorder())
                          .BorderForeground("#414b50")
                          .BorderBackground("#272e33")
                          .Background("#272e33")
                          .Padding(0, 2);
  const Style text = Style().Foreground("#d3c6aa").Background("#272e33");
  std::string body;
  for (int i = 0; i < 22; ++i) {
    if (i > 0) body += '\n';
    body += text.Render(std::string(36, 'a'), ColorProfile::TrueColor);
    body += text.Render("Полить сегодня: Монстера 🌿 ok", ColorProfile::TrueColor);
    // The text above takes 30 cells, the emoji counting as two, so 6 spaces fill the line to 72. A
    // change to that text needs a new number here.
    body += std::string(72 - 36 - 30, ' ');
  }
  for (auto _ : state) {
    std::string out = frame.Render(body, ColorProfile::TrueColor);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

// An 80-cell footer-like line of styled runs.
std::string styledLine80() {
  const Style key = Style().Foreground("#a7c080").Background("#272e33").Bold();
  const Style label = Style().Foreground("#5a6158").Background("#272e33");
  const Style sep = Style().Foreground("#353d42").Background("#272e33");
  std::string line;
  line += key.Render("⌨ Tab/⇧Tab", ColorProfile::TrueColor) +
          label.Render(" tabs", ColorProfile::TrueColor);
  line += sep.Render(" │ ", ColorProfile::TrueColor);
  line += key.Render("a", ColorProfile::TrueColor) + label.Render(" add", ColorProfile::TrueColor);
  line += sep.Render(" │ ", ColorProfile::TrueColor);
  line +=
      key.Render("w", ColorProfile::TrueColor) + label.Render(" water", ColorProfile::TrueColor);
  line += sep.Render(" │ ", ColorProfile::TrueColor);
  line +=
      key.Render("s", ColorProfile::TrueColor) + label.Render(" postpone", ColorProfile::TrueColor);
  line += sep.Render(" │ ", ColorProfile::TrueColor);
  line += key.Render("q", ColorProfile::TrueColor) +
          label.Render(" quit the program now please", ColorProfile::TrueColor);
  // Padding is measured from the rendered line, which works because Width does not count the
  // colour sequences. The text before it must not exceed 80 cells: a negative difference would
  // become a huge unsigned count and the string could not be built.
  line +=
      label.Render(std::string(static_cast<std::size_t>(80 - vesk::term::ansi::Width(line)), ' '),
                   ColorProfile::TrueColor);
  return line;
}

void BM_WidthOfStyledLine(benchmark::State& state) {
  const std::string line = styledLine80();
  // An error set before the loop keeps the loop from running, so a line of the wrong width yields
  // an error instead of a time.
  if (vesk::term::ansi::Width(line) != 80) state.SkipWithError("line is not 80 cells");
  for (auto _ : state) benchmark::DoNotOptimize(vesk::term::ansi::Width(line));
}
BENCHMARK(BM_WidthOfStyledLine);

void BM_CutStyledLine(benchmark::State& state) {
  const std::string line = styledLine80();
  // The cut keeps the 40 cells from column 20 to 60, so text is dropped at both ends of the line.
  for (auto _ : state) benchmark::DoNotOptimize(vesk::term::ansi::Cut(line, 20, 60));
}
BENCHMARK(BM_CutStyledLine);

}  // namespace

BENCHMARK_MAIN();
