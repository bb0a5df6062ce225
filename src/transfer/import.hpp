#pragma once
// -import: a garden written by -export replaces the stored one. The whole
// document is checked before anything is touched; then the usual backup pair
// is made, and the plants, the care log and the garden's settings are
// replaced in one transaction.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/garden.hpp"
#include "db/store.hpp"

namespace vesk::transfer {

// Far above any real garden (10,000 plants with 100,000 care-log entries
// take about 20 MB), far below what would strain memory.
inline constexpr std::size_t kMaxImportBytes = std::size_t{64} << 20;

struct GardenDocument {
  db::GardenSettings settings;
  std::vector<db::GardenPlantRow> plants;
  std::vector<db::GardenCareLogRow> entries;
};

// Checks a whole document; the error names the first problem and its place
// ("plants[3].base_interval_days: 0 is outside 1…365"). Time stamps come
// back in the form the store writes.
Result<GardenDocument> ParseGarden(std::string_view text);

// The import file: "-" reads standard input. Only regular files are read
// (a FIFO or a device is refused), and none above kMaxImportBytes.
Result<std::string> ReadImportFile(const std::string& path, std::istream& standardInput);

// Reads, checks, backs up, replaces; prints the counts it imported (an
// output that cannot take them is no failure: the garden is replaced).
Error Import(std::ostream& out, db::Store& store, const std::string& path,
             std::istream& standardInput);

}  // namespace vesk::transfer
