#pragma once
// Shared steps of the three reports.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/store.hpp"
#include "model/config.hpp"
#include "model/language.hpp"
#include "model/plant.hpp"
#include "model/time.hpp"

namespace vesk::reports {

// Everything a report prints from: plants brought up to `now` in memory.
struct Snapshot {
  std::vector<model::Plant> plants;
  model::ModelConfig cfg;           // repaired (NormalizeModelConfig) once for every plant
  std::optional<double> liveTempC;  // none: the configured temperature stands in
  model::Language lang = model::Language::Russian;
  model::Time now;
};

Result<Snapshot> loadPlants(db::Store& store);
// The same from settings already read, at `now`.
Result<Snapshot> loadPlantsAt(db::Store& store, const db::AppSettings& settings,
                              const model::Time& now);
// loadPlantsAt in its two steps, for a report that needs the plants as
// stored too: read (plants not yet brought to `now`), then brought to date.
Result<Snapshot> readPlantsAt(db::Store& store, const db::AppSettings& settings,
                              const model::Time& now);
void bringToDate(Snapshot& s);
// The weather step alone, exposed so tests can drive it with a chosen city:
// the live temperature, if any; answers are shared with other runs through
// the cache file at cachePath.
std::optional<double> loadWeatherTempContext(const db::AppSettings& settings,
                                             const std::string& cachePath);

int daysUntil(const model::Time& from, const model::Time& to);
model::Time dueDate(const Snapshot& s, const model::Plant& p);
bool plantNeedsWatering(const Snapshot& s, const model::Plant& p);
// The same with the plant's due date already at hand.
bool plantNeedsWatering(const Snapshot& s, const model::Plant& p, const model::Time& due);
int countNeedsWatering(const Snapshot& s);
std::string moistureBar(double level);
std::string wateringLabel(const Snapshot& s, const model::Plant& p);

// Pads with blanks to `width` terminal cells, cutting a wider cell to it.
std::string padRight(std::string_view cell, int width);

// One write of the whole text; a failed stream becomes an error.
Error writeAll(std::ostream& out, std::string_view text);

}  // namespace vesk::reports
