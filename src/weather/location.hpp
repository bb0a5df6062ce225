#pragma once
// A place as the geocoding search returns it and the settings store it, and
// the current conditions of a forecast request.

#include <string>

namespace vesk::weather {

struct Location {
  std::string Name;
  std::string Admin1;
  std::string Country;
  double Latitude = 0;
  double Longitude = 0;
  std::string Timezone;

  std::string DisplayName() const;
  bool Matches(const Location& other) const;
};

struct Conditions {
  double TemperatureC = 0;
  double PrecipMM = 0;
  double PrevDayPrecipMM = 0;
  bool PrevDayPrecipKnown = false;
  int WeatherCode = 0;
};

}  // namespace vesk::weather
