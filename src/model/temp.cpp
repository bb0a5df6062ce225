#include <cmath>

#include "model/config.hpp"

namespace vesk::model {

double ModelConfig::TempForPlant(const Plant& plant, std::optional<double> liveTempC) const {
  // A reading that is not a number is no reading at all.
  if (plant.IsOutdoor && liveTempC && std::isfinite(*liveTempC)) return *liveTempC;
  return FallbackTempC;
}

double ModelConfig::TempFactor(double tempC) const {
  // Neutral rather than NaN, which would spread into every stored level.
  if (std::isnan(tempC)) return 1;
  if (tempC <= Temp.CoolThresholdC) return Temp.CoolFactor;
  if (tempC <= Temp.HotThresholdC) return 1;
  return 1 + (tempC - Temp.HotThresholdC) * Temp.HotSlope;
}

}  // namespace vesk::model
