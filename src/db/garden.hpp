#pragma once
// The garden as rows, for moving it out of the store and back in whole: every
// column as stored, ids included, so a copy put back reads exactly the same.

#include <cstdint>
#include <string>

#include "model/location.hpp"

namespace vesk::db {

struct GardenPlantRow {
  int64_t ID = 0;
  std::string Name;
  std::string Location;
  int64_t BaseIntervalDays = 0;
  bool IsOutdoor = false;  // the store's rule: true only for a stored 1
  double WaterLevel = 0;
  int64_t ConsecutivePostpones = 0;
  std::string State;
  std::string NextAction;
  std::string LastUpdatedAt;  // time stamps as stored text
  std::string CreatedAt;
};

struct GardenCareLogRow {
  int64_t ID = 0;
  int64_t PlantID = 0;
  std::string EventType;
  std::string Message;
  std::string CreatedAt;
};

// The settings that describe the garden rather than the person using it.
struct GardenSettings {
  int DefaultIntervalDays = 7;
  double FallbackTempC = 22;
  model::Location WeatherCity;
};

}  // namespace vesk::db
