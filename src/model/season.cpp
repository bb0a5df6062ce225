/*
 * Looks up the coefficient of a month's season and derives from it how long rain postpones
 * watering. Outdoor plants get seasonal values; an indoor or null plant gets the neutral 1, or the
 * unscaled base shift.
 */
#include "model/config.hpp"

namespace vesk::model {
namespace {

double coefficientOf(const SeasonCoeffs& coeffs, Season season) {
  switch (season) {
    case Season::Spring: return coeffs.Spring;
    case Season::Summer: return coeffs.Summer;
    case Season::Autumn: return coeffs.Autumn;
    case Season::Winter:
    default: return coeffs.Winter;
  }
}

}  // namespace

double ModelConfig::OutdoorSeasonCoefficient(const Time& at) const {
  return coefficientOf(Season, SeasonFromMonth(at.Month()));
}

double ModelConfig::SeasonCoefficient(const Plant* plant, const Time& at) const {
  if (plant == nullptr || !plant->IsOutdoor) return 1;
  return OutdoorSeasonCoefficient(at);
}

double ModelConfig::SeasonCoefficientInMonth(const Plant& plant, int month) const {
  return plant.IsOutdoor ? coefficientOf(Season, SeasonFromMonth(month)) : 1;
}

// Spring is the season whose rain shift is the base one.
double ModelConfig::seasonReferenceK() const { return Season.Spring; }

// Spring's coefficient over the month's: with Spring 1 and Summer 2 the factor is 0.5, so a
// 24-hour base shift becomes 12.
double ModelConfig::RainShiftFactor(int month) const {
  const model::Season season = SeasonFromMonth(month);
  const double k = coefficientOf(Season, season);
  // Zero would divide by zero and a negative coefficient could turn the shift negative.
  if (k <= 0) return 1;
  double factor = seasonReferenceK() / k;
  // Soil barely dries in winter, so rain never postpones longer than the base shift.
  if (season == model::Season::Winter && factor > 1) factor = 1;
  return factor;
}

double ModelConfig::RainShiftHours(const Plant* plant, const Time& at) const {
  if (plant == nullptr || !plant->IsOutdoor) return Rain.BaseShiftHours;
  return Rain.BaseShiftHours * RainShiftFactor(at.Month());
}

}  // namespace vesk::model
