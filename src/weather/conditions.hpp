#pragma once
// The current conditions of a forecast request, and what may be believed of
// them: every answer, fresh or remembered, passes the same bounds.

#include <cmath>

namespace vesk::weather {

struct Conditions {
  double TemperatureC = 0;
  double PrecipMM = 0;
  double PrevDayPrecipMM = 0;
  bool PrevDayPrecipKnown = false;
  int WeatherCode = 0;
};

// What a forecast may say and still be believed: the extremes ever measured,
// with room to spare. An answer beyond them is a failed answer.
inline constexpr double kMinTemperatureC = -90;
inline constexpr double kMaxTemperatureC = 60;
inline constexpr double kMaxPrecipitationMM = 2000;
inline constexpr int kMaxWeatherCode = 99;

// Whether conditions are finite and within the bounds above.
inline bool PlausibleConditions(const Conditions& c) {
  auto within = [](double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
  };
  return within(c.TemperatureC, kMinTemperatureC, kMaxTemperatureC) &&
         within(c.PrecipMM, 0, kMaxPrecipitationMM) &&
         within(c.PrevDayPrecipMM, 0, kMaxPrecipitationMM) && c.WeatherCode >= 0 &&
         c.WeatherCode <= kMaxWeatherCode;
}

}  // namespace vesk::weather
