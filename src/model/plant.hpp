#pragma once
// The records every part of the program passes around.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/time.hpp"

namespace vesk::model {

enum class PlantState { New, Normal, WaterNow, ShiftedByRain };

// The state's text in the store and the reports; the one place that knows it.
constexpr std::string_view StateText(PlantState s) {
  switch (s) {
    case PlantState::New: return "new";
    case PlantState::Normal: return "normal";
    case PlantState::WaterNow: return "water_now";
    case PlantState::ShiftedByRain: return "shifted_by_rain";
  }
  return "normal";
}

// The way back from stored or imported text; nothing for a text no state has.
constexpr std::optional<PlantState> ParseState(std::string_view text) {
  for (PlantState s :
       {PlantState::New, PlantState::Normal, PlantState::WaterNow, PlantState::ShiftedByRain}) {
    if (StateText(s) == text) return s;
  }
  return std::nullopt;
}

struct Plant {
  int64_t ID = 0;
  std::string Name;
  std::string Location;
  int BaseIntervalDays = 0;  // 0 or less: not configured
  bool IsOutdoor = false;
  double WaterLevel = 0;  // percent, kept within 0..100 by the engine
  int ConsecutivePostpones = 0;
  PlantState State = PlantState::Normal;  // the store's column default
  std::string NextAction;                 // English; derived from State and WaterLevel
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
