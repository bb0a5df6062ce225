#pragma once
// Work that runs off the loop (loads, weather requests) and the loop's
// timers. Each command holds copies of what it needs and reports back with
// one message.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "db/store.hpp"
#include "model/location.hpp"
#include "tui/messages.hpp"
#include "weather/service.hpp"

namespace vesk::tui {

inline constexpr std::chrono::seconds kDayProgressPeriod{60};
inline constexpr std::chrono::milliseconds kWeatherDeadline{9000};
inline constexpr std::chrono::milliseconds kCitySearchDeadline{8000};
inline constexpr int kCareLogLimit = 50;
inline constexpr int kDetailLogLimit = 10;
inline constexpr int kCitySearchCount = 8;
inline constexpr int kLocalizeSearchCount = 10;

Cmd loadPlants(db::Store* store);
Cmd loadCareLog(db::Store* store);
Cmd loadPlantCareLog(db::Store* store, int64_t plantID);
Cmd fetchCurrentWeather(std::shared_ptr<const weather::Service> service, model::Location city);
Cmd searchCities(std::shared_ptr<const weather::Service> service, std::string query,
                 std::string languageCode);
Cmd localizeWeatherCity(std::shared_ptr<const weather::Service> service, model::Location city,
                        std::string languageCode);
Cmd dayProgressTick();
Cmd weatherRefreshTick(int seq, int minutes);

}  // namespace vesk::tui
