#pragma once
// The order of the plant cards: as added (the default), thirstiest first, by
// name, by place.

#include <array>
#include <cstdint>
#include <string_view>

namespace vesk::model {

enum class PlantOrder : std::uint8_t { Added, Thirst, Name, Place };

inline constexpr std::array<std::string_view, 4> kPlantOrderNames = {"added", "thirst", "name",
                                                                     "place"};

inline std::string_view PlantOrderName(PlantOrder o) {
  return kPlantOrderNames[static_cast<std::size_t>(o)];
}

// A name from the settings file; anything else is the default.
inline PlantOrder ParsePlantOrder(std::string_view s) {
  for (std::size_t i = 0; i < kPlantOrderNames.size(); ++i) {
    if (kPlantOrderNames[i] == s) return static_cast<PlantOrder>(i);
  }
  return PlantOrder::Added;
}

inline PlantOrder NextPlantOrder(PlantOrder o) {
  return static_cast<PlantOrder>((static_cast<std::size_t>(o) + 1) % kPlantOrderNames.size());
}

}  // namespace vesk::model
