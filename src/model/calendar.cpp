#include <cmath>
#include <cstdint>
#include <string>

#include "model/config.hpp"
#include "model/engine.hpp"

namespace vesk::model {
namespace {

// A century: beyond it a date means nothing to the user, and far beyond it
// the instant itself would overflow.
constexpr int maxDays = 36500;

// Days until the level reaches 0 at the given daily loss, rounded up.
int wholeDaysToEmpty(double level, double dailyLoss) {
  const double n = std::ceil(level / dailyLoss);
  if (!(n < maxDays)) return maxDays;  // also NaN and infinity
  if (n < -maxDays) return -maxDays;
  return static_cast<int>(n);
}

}  // namespace

std::string ModelConfig::FormatNextAction(const Plant& plant, double tempC, const Time& now) const {
  if (plant.WaterLevel <= WaterSoonPercent) return "Water soon";
  if (plant.BaseIntervalDays <= 0) return "Configure interval";
  const int n = wholeDaysToEmpty(plant.WaterLevel, DeltaVForPlant(plant, now, tempC));
  if (n <= 1) return "Water tomorrow";
  return "Water in " + std::to_string(n) + " days";
}

Time ModelConfig::WateringDueDate(const Plant& plant, const Time& from, double tempC) const {
  const Time day = from.DateOnly();
  if (NeedsWaterNow(plant)) return day;
  const double r = DeltaVForPlant(plant, from, tempC);
  if (r <= 0) return day.AddDays(7);
  int n = wholeDaysToEmpty(plant.WaterLevel, r);
  if (n <= 0) n = 1;
  return day.AddDays(n);
}

// Days are compared as calendar dates, each read in its own zone.
DueResult ModelConfig::IsDueOnDate(const Plant& plant, const Time& day, const Time& now,
                                   double tempC) const {
  if (NeedsWaterNow(plant)) {
    const bool today = day.SameDate(now);
    return {today, today};
  }
  return {day.SameDate(WateringDueDate(plant, now, tempC)), false};
}

}  // namespace vesk::model
