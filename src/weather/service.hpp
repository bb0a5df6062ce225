#pragma once
// What the dashboard and the reports need from a weather provider. Any
// implementation may stand in (the tests use their own); it must be safe to
// call from several threads at once.

#include <stop_token>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "weather/conditions.hpp"
#include "weather/deadline.hpp"
#include "weather/location.hpp"

namespace vesk::weather {

class Service {
 public:
  virtual ~Service() = default;

  // A request ends with an error once `stop` is requested or `deadline`
  // passes. On error the conditions are all zero.
  virtual Result<Conditions> Current(std::stop_token stop, Deadline deadline,
                                     const Location& location) const = 0;
  virtual Result<std::vector<Location>> SearchCities(std::stop_token stop, Deadline deadline,
                                                     std::string_view query,
                                                     std::string_view language,
                                                     int count) const = 0;
};

}  // namespace vesk::weather
