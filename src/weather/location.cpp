#include "weather/location.hpp"

#include <cmath>

namespace vesk::weather {

std::string Location::DisplayName() const {
  std::string out = Name;
  for (const std::string* part : {&Admin1, &Country}) {
    if (part->empty()) continue;
    out += ", ";
    out += *part;
  }
  return out;
}

bool Location::Matches(const Location& other) const {
  // About 5 km: the same city as found by two searches in different languages.
  return std::fabs(Latitude - other.Latitude) < 0.05 &&
         std::fabs(Longitude - other.Longitude) < 0.05;
}

Location mergeLocation(const Location& result, const Location& stored) {
  Location out;
  out.Name = result.Name;
  out.Admin1 = result.Admin1;
  out.Country = result.Country;
  out.Latitude = stored.Latitude;
  out.Longitude = stored.Longitude;
  out.Timezone = stored.Timezone.empty() ? result.Timezone : stored.Timezone;
  return out;
}

Location LocalizeName(const std::vector<Location>& results, const Location& stored) {
  for (const Location& r : results) {
    if (r.Matches(stored)) return mergeLocation(r, stored);
  }
  if (!results.empty()) return mergeLocation(results.front(), stored);
  return stored;
}

}  // namespace vesk::weather
