#include "model/location.hpp"

#include <cmath>

namespace vesk::model {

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

}  // namespace vesk::model
