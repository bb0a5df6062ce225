/*
 * Takes the wording of a place from a search result but its coordinates from the stored place, so
 * relabelling never moves it.
 */
#include "weather/location.hpp"

namespace vesk::weather {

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
  // A match further down the list wins over a first result that lies elsewhere.
  for (const Location& r : results) {
    if (r.Matches(stored)) return mergeLocation(r, stored);
  }
  if (!results.empty()) return mergeLocation(results.front(), stored);
  return stored;
}

}  // namespace vesk::weather
