// Keeping the plants and the weather current while the dashboard runs: the
// elapsed water loss, the weather refresh loop, the city's localised name.
#include <cmath>

#include "model/engine.hpp"
#include "tui/model.hpp"

namespace vesk::tui {

namespace {

// Below these a minute's loss is not worth a write; the stored stamp keeps
// the loss recomputable at the next load.
constexpr double kStoreLevelStep = 0.5;
constexpr auto kStoreAge = std::chrono::minutes(30);

}  // namespace

Error Model::applyElapsedDegradation(const model::Time& at) {
  const model::ModelConfig cfg = effectiveModelCfg();
  for (model::Plant& p : plants) {
    if (p.State == model::StateNew || p.BaseIntervalDays <= 0) continue;
    if (p.LastUpdatedAt.IsZero()) {
      // No loss can be known yet; the plant starts counting from now.
      p.LastUpdatedAt = at;
      if (store != nullptr) {
        if (Error e = store->SavePlant(p)) return e;
      }
      continue;
    }
    if (!at.After(p.LastUpdatedAt)) continue;
    const std::string state = p.State;
    const double level = p.WaterLevel;
    const model::Time last = p.LastUpdatedAt;
    model::ApplyElapsedDegradationWithConfig(p, last, at, cfg, weatherReady, weatherNow.TemperatureC);
    const bool worthStoring = p.State != state || std::fabs(p.WaterLevel - level) >= kStoreLevelStep ||
                              at.Sub(last) >= kStoreAge;
    if (worthStoring && store != nullptr) {
      if (Error e = store->SavePlant(p)) return e;
    }
  }
  return {};
}

Cmd Model::applyWeatherPrecipitation() {
  // The day's rain adjustment comes with the weather upkeep; until then the
  // plants only lose water with time.
  return {};
}

Cmd Model::restartWeatherRefreshLoop() {
  ++weatherRefreshSeq;
  return weatherRefreshTick(weatherRefreshSeq, weatherRefreshMinutes);
}

Cmd Model::onWeatherRefreshTick(const weatherRefreshTickMsg& msg) {
  // A tick of a replaced loop, or with no city left, ends its loop.
  if (msg.seq != weatherRefreshSeq || weatherCity.Name.empty()) return {};
  // At most one request in flight: a slow answer just skips a round.
  if (weatherLoading) return weatherRefreshTick(msg.seq, weatherRefreshMinutes);
  weatherLoading = true;
  return Cmd::Batch(fetchCurrentWeather(weather, weatherCity),
                    weatherRefreshTick(msg.seq, weatherRefreshMinutes));
}

void Model::onWeatherCityLocalized(const weatherCityLocalizedMsg& msg) {
  if (msg.err) return;
  // A late answer for a city the user has since replaced is not this city.
  if (std::fabs(msg.loc.Latitude - weatherCity.Latitude) >= 0.05 ||
      std::fabs(msg.loc.Longitude - weatherCity.Longitude) >= 0.05) {
    return;
  }
  weatherCity = msg.loc;
  cityInput = weatherCity.Name;
  if (store != nullptr) {
    if (Error e = store->SetWeatherCity(weatherCity)) err = e;
  }
}

}  // namespace vesk::tui
