#pragma once
// Plants and their care log as the database holds them, row for row, so that
// a change can be taken back exactly (same IDs, same stamps, same types) and
// a later change by someone else can be told from our own.

#include <cstdint>
#include <optional>
#include <vector>

#include "db/sqlite.hpp"

namespace vesk::db {

// One stored row, every column with its storage class.
struct RowImage {
  std::vector<Value> columns;
  friend bool operator==(const RowImage&, const RowImage&) = default;
};

// One plant ID: its plants row (none when there is no such plant) and every
// care-log row that names it, in ID order.
struct PlantRows {
  int64_t plantID = 0;
  std::optional<RowImage> plant;
  std::vector<RowImage> careLog;
  friend bool operator==(const PlantRows&, const PlantRows&) = default;
};

// Rows of no plant yet: what a plant's ID held before the plant was added.
inline PlantRows NoRowsFor(int64_t plantID) { return PlantRows{plantID, std::nullopt, {}}; }

}  // namespace vesk::db
