/*
 * Builds the commands that load plants and care logs, ask the weather service and run the timers.
 * Building one does no work: each function returns a Cmd whose lambda runs later and turns a
 * Result into one message, with either the value or the error filled in. Requests carry their
 * plant ID, city or query back in the message, so the receiver can match an answer to what was
 * asked. The store is held as a bare pointer and must outlive the commands, while the weather
 * service is shared and kept alive by them.
 */
#include "tui/commands.hpp"

#include <stop_token>

#include "db/settings.hpp"
#include "weather/deadline.hpp"

namespace vesk::tui {

namespace {

Error noService() { return Error::New("weather service unavailable"); }

}  // namespace

Cmd loadPlants(db::Store* store) {
  return Cmd([store]() -> Msg {
    Result<std::vector<model::Plant>> r = store->ListPlants();
    if (!r) return plantsLoadedMsg{{}, std::move(r).error()};
    return plantsLoadedMsg{std::move(*r), {}};
  });
}

Cmd loadCareLog(db::Store* store) {
  return Cmd([store]() -> Msg {
    Result<std::vector<model::CareLogEntry>> r = store->AllCareLog(kCareLogLimit);
    if (!r) return careLogLoadedMsg{{}, std::move(r).error()};
    return careLogLoadedMsg{std::move(*r), {}};
  });
}

Cmd loadPlantCareLog(db::Store* store, int64_t plantID) {
  return Cmd([store, plantID]() -> Msg {
    Result<std::vector<model::CareLogEntry>> r = store->CareLogForPlant(plantID, kDetailLogLimit);
    if (!r) return plantCareLogMsg{plantID, {}, std::move(r).error()};
    return plantCareLogMsg{plantID, std::move(*r), {}};
  });
}

Cmd fetchCurrentWeather(std::shared_ptr<const weather::Service> service, model::Location city) {
  return Cmd([service = std::move(service), city = std::move(city)](std::stop_token stop) -> Msg {
    // A missing service is reported through the same message as a failed request, so the receiver
    // has one error path.
    if (!service) return weatherLoadedMsg{city, {}, noService()};
    // The runtime stops the token of every running command when the program ends.
    Result<weather::Conditions> r =
        service->Current(std::move(stop), weather::DeadlineIn(kWeatherDeadline), city);
    if (!r) return weatherLoadedMsg{city, {}, std::move(r).error()};
    return weatherLoadedMsg{city, *r, {}};
  });
}

Cmd searchCities(std::shared_ptr<const weather::Service> service, std::string query,
                 std::string languageCode) {
  return Cmd([service = std::move(service), query = std::move(query),
              languageCode = std::move(languageCode)](std::stop_token stop) -> Msg {
    if (!service) return citySearchLoadedMsg{query, {}, noService()};
    Result<std::vector<model::Location>> r =
        service->SearchCities(std::move(stop), weather::DeadlineIn(kCitySearchDeadline), query,
                              languageCode, kCitySearchCount);
    if (!r) return citySearchLoadedMsg{query, {}, std::move(r).error()};
    return citySearchLoadedMsg{query, std::move(*r), {}};
  });
}

Cmd localizeWeatherCity(std::shared_ptr<const weather::Service> service, model::Location city,
                        std::string languageCode) {
  return Cmd([service = std::move(service), city = std::move(city),
              languageCode = std::move(languageCode)](std::stop_token stop) -> Msg {
    // Without a name there is nothing to search for, so the city goes back unchanged and without
    // an error, even when no service exists.
    if (city.Name.empty()) return weatherCityLocalizedMsg{city, {}};
    if (!service) return weatherCityLocalizedMsg{city, noService()};
    Result<std::vector<model::Location>> r =
        service->SearchCities(std::move(stop), weather::DeadlineIn(kCitySearchDeadline), city.Name,
                              languageCode, kLocalizeSearchCount);
    if (!r) return weatherCityLocalizedMsg{city, std::move(r).error()};
    // The search is made by the city's present name in the wanted language; LocalizeName then
    // works from those results and the original city.
    return weatherCityLocalizedMsg{weather::LocalizeName(*r, city), {}};
  });
}

Cmd dayProgressTick() {
  return Cmd::Tick(kDayProgressPeriod, [] { return Msg(dayProgressTickMsg{}); });
}

Cmd weatherRefreshTick(int seq, int minutes) {
  // The minutes pass through the settings' own normalisation first, so a raw stored value never
  // sets the timer directly. seq comes back in the message, which lets the receiver tell one timer
  // from another.
  return Cmd::Tick(std::chrono::minutes(db::NormalizeWeatherRefreshMinutes(minutes)),
                   [seq] { return Msg(weatherRefreshTickMsg{seq}); });
}

}  // namespace vesk::tui
