#pragma once
// A place as the geocoding search returns it and the settings store it, and
// the current conditions of a forecast request.

#include <string>
#include <vector>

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

// The result's names with the stored place's coordinates, and its zone unless
// the stored one is empty.
Location mergeLocation(const Location& result, const Location& stored);
// The stored place renamed after a search in another language: the first
// result at the same spot, else the first result; no results keep it as is.
Location LocalizeName(const std::vector<Location>& results, const Location& stored);

}  // namespace vesk::weather
