/*
 * Prints the status table and the one-line summary, both from a snapshot that loadPlants has
 * brought up to date. For the table, Print first turns plants into rows of text, then measures the
 * header and the rows, and only then lays out the lines, since a column's width depends on its
 * widest cell. Widths are counted in terminal cells, not bytes, because names and bars hold
 * characters outside ASCII.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "i18n/catalog.hpp"
#include "model/engine.hpp"
#include "reports/report.hpp"
#include "reports/reports.hpp"
#include "term/width.hpp"

namespace vesk::reports {

// How many of the bar's ten cells are full.
int moistureBarFill(double level) {
  // Adding 0.5 makes the cast below round to the nearest cell: 44 gives 4.9 and so 4 cells, 47
  // gives 5.2 and so 5.
  double raw = level / 100 * 10 + 0.5;
  // Clamped while still a double, because casting NaN or a value beyond int's range is undefined.
  // Infinity ends up as 10 cells, NaN as none.
  int n = std::isnan(raw) ? 0 : static_cast<int>(std::clamp(raw, -1.0, 11.0));
  return std::clamp(n, 0, 10);
}

std::string moistureBar(double level) {
  int n = moistureBarFill(level);
  std::string bar = "[";
  for (int i = 0; i < n; ++i) bar += "█";
  for (int i = n; i < 10; ++i) bar += "░";
  bar += "]";
  return bar;
}

std::string wateringLabel(const Snapshot& s, const model::Plant& p) {
  i18n::Catalog cat(s.lang);
  // The order decides: a plant at level 85 that is due today is still labelled urgent, as the
  // level is looked at last.
  if (model::NeedsWaterNow(p)) return cat.CLIWateringUrgent();
  int d = daysUntil(s.now, dueDate(s, p));
  if (d <= 0) return cat.CLIWateringUrgent();
  if (p.WaterLevel >= 80) return cat.CLIWateringAlready();
  return cat.CLIWateringInDays(d);
}

std::string padRight(std::string_view cell, int width) {
  int w = term::TermWidth(cell);
  std::string out;
  if (w > width) {
    out = term::TruncateTerm(cell, width, "");
    // Measured again, since a cut at a two-cell character may leave the text a cell short, to be
    // filled with a blank.
    w = term::TermWidth(out);
  } else {
    out.assign(cell);
  }
  out.append(static_cast<size_t>(std::max(0, width - w)), ' ');
  return out;
}

Error Print(std::ostream& out, db::Store& store) {
  auto loaded = loadPlants(store);
  if (!loaded) return loaded.error();
  const Snapshot& s = *loaded;
  i18n::Catalog cat(s.lang);

  if (s.plants.empty()) {
    return writeAll(out, cat.CLINoPlants() + "\n");
  }

  // Eleven possible bars, made once; rows point at them.
  std::array<std::string, 11> bars;
  // Level n * 10 fills exactly n cells (30 gives 3.5, cut to 3), so the index equals the fill
  // count.
  for (int n = 0; n <= 10; ++n) bars[n] = moistureBar(n * 10);
  const std::string headerCells[3] = {cat.CLIHeaderPlant(), cat.CLIHeaderStatus(),
                                      cat.CLIHeaderWatering()};
  const std::string* header[3] = {&headerCells[0], &headerCells[1], &headerCells[2]};

  struct Row {
    std::string name, label;
    const std::string* bar;
  };
  std::vector<Row> rows;
  rows.reserve(s.plants.size());
  for (const auto& p : s.plants) {
    // Names come from the user's database: never let their control bytes reach the terminal.
    rows.push_back({term::SanitizeControls(cat.CLIPlantName(p.Name, p.IsOutdoor)),
                    wateringLabel(s, p), &bars[moistureBarFill(p.WaterLevel)]});
  }

  // columnWidths: over the header and every row.
  auto cell = [&](size_t r, int c) -> const std::string& {
    if (r == 0) return *header[c];
    const Row& row = rows[r - 1];
    return c == 0 ? row.name : c == 1 ? *row.bar : row.label;
  };
  const size_t lines = rows.size() + 1;
  std::array<int, 3> widths{0, 0, 0};
  std::vector<std::array<int, 3>> cellWidths(lines);
  std::array<int, 11> barWidths;
  for (int n = 0; n <= 10; ++n) barWidths[n] = term::TermWidth(bars[n]);
  for (size_t r = 0; r < lines; ++r)
    for (int c = 0; c < 3; ++c) {
      // A row's bar points into bars, so the pointer difference is its index, 0 to 10, and finds
      // the width measured once above. The header's middle cell is not in that array and is
      // measured like the others.
      cellWidths[r][c] = (r > 0 && c == 1) ? barWidths[rows[r - 1].bar - bars.data()]
                                           : term::TermWidth(cell(r, c));
      widths[c] = std::max(widths[c], cellWidths[r][c]);
    }

  // formatRow, collected into one buffer for one write.
  std::string text;
  text.reserve(lines * 80);
  for (size_t r = 0; r < lines; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (c > 0) text += "  ";
      if (cellWidths[r][c] <= widths[c]) {
        text += cell(r, c);
        text.append(static_cast<size_t>(widths[c] - cellWidths[r][c]), ' ');
      } else {
        text += padRight(cell(r, c), widths[c]);
      }
    }
    text += '\n';
  }
  return writeAll(out, text);
}

Error PrintSummary(std::ostream& out, db::Store& store) {
  auto loaded = loadPlants(store);
  if (!loaded) return loaded.error();
  int count = countNeedsWatering(*loaded);
  // A count of zero, which an empty garden gives too, prints a fixed text that is the same in
  // every language.
  std::string line = count == 0 ? std::string("🌿 vesk: ok")
                                : i18n::Catalog(loaded->lang).CLISummaryNeedsWater(count);
  line += '\n';
  return writeAll(out, line);
}

}  // namespace vesk::reports
