#pragma once
// The records every part of the program passes around.

#include <cstdint>
#include <string>

#include "model/time.hpp"

namespace vesk::model {

// The only values of Plant::State, stored as they are.
inline constexpr std::string_view StateNew = "new";
inline constexpr std::string_view StateNormal = "normal";
inline constexpr std::string_view StateWaterNow = "water_now";
inline constexpr std::string_view StateShiftedByRain = "shifted_by_rain";

struct Plant {
  int64_t ID = 0;
  std::string Name;
  std::string Location;
  int BaseIntervalDays = 0;  // 0 or less: not configured
  bool IsOutdoor = false;
  double WaterLevel = 0;  // percent, kept within 0..100 by the engine
  int ConsecutivePostpones = 0;
  std::string State;
  std::string NextAction;  // English; derived from State and WaterLevel
  Time LastUpdatedAt;
  Time CreatedAt;
};

struct CareLogEntry {
  int64_t ID = 0;
  int64_t PlantID = 0;
  std::string PlantName;
  std::string EventType;
  std::string Message;
  Time CreatedAt;
};

}  // namespace vesk::model
