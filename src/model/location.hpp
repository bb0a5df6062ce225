#pragma once
// A place as the geocoding search returns it and the settings store it.

#include <string>

namespace vesk::model {

struct Location {
  std::string Name;
  std::string Admin1;
  std::string Country;
  double Latitude = 0;
  double Longitude = 0;
  std::string Timezone;

  std::string DisplayName() const;
  bool Matches(const Location& other) const;
  friend bool operator==(const Location&, const Location&) = default;
};

}  // namespace vesk::model
