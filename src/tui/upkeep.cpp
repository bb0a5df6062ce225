// Keeping the plants and the weather current while the dashboard runs: the
// elapsed water loss, the weather refresh loop, the city's localised name.
#include "tui/upkeep.hpp"

#include <cmath>

#include "model/engine.hpp"
#include "tui/commands.hpp"
#include "tui/model.hpp"

namespace vesk::tui {

namespace {

// Below these a minute's loss is not worth a write; the stored stamp keeps
// the loss recomputable at the next load.
constexpr double kStoreLevelStep = 0.5;
constexpr auto kStoreAge = std::chrono::minutes(30);

}  // namespace

Error applyElapsedDegradation(Model& m, const model::Time& at) {
  db::Store* store = m.services.store;
  const model::ModelConfig cfg = m.effectiveModelCfg();
  for (model::Plant& p : m.plants) {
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
    model::ApplyElapsedDegradationWithConfig(p, last, at, cfg, m.weatherReady, m.weatherNow.TemperatureC);
    const bool worthStoring = p.State != state || std::fabs(p.WaterLevel - level) >= kStoreLevelStep ||
                              at.Sub(last) >= kStoreAge;
    if (worthStoring && store != nullptr) {
      if (Error e = store->SavePlant(p)) return e;
    }
  }
  return {};
}

Cmd applyWeatherPrecipitation(Model& m) {
  // The day's rain adjustment comes with the weather upkeep; until then the
  // plants only lose water with time.
  return {};
}

Cmd restartWeatherRefreshLoop(Model& m) {
  ++m.weatherRefreshSeq;
  return weatherRefreshTick(m.weatherRefreshSeq, m.weatherRefreshMinutes);
}

Cmd chooseWeatherCity(Model& m, const model::Location& city) {
  m.weatherCity = city;
  m.settings.cityInput = city.Name;
  if (db::Store* store = m.services.store) {
    if (Error e = store->SetWeatherCity(city)) {
      m.err = e;
      return {};
    }
    if (Error e = store->SetWeatherPrecipAppliedDay("")) {
      m.err = e;
      return {};
    }
  }
  m.weatherAppliedDayKey.clear();
  m.weatherLoading = true;
  m.status = m.catalog().SettingsCitySaved(city.DisplayName());
  return fetchCurrentWeather(m.services.weather, city);
}

Cmd onWeatherLoaded(Model& m, const weatherLoadedMsg& msg) {
  m.weatherLoading = false;
  if (msg.err) {
    // The old conditions stay for reference, but the engine falls back to
    // the configured temperature.
    m.weatherReady = false;
    m.status = m.catalog().WeatherLoadFailed();
    return {};
  }
  m.weatherNow = msg.cond;
  m.weatherReady = true;
  return applyWeatherPrecipitation(m);
}

Cmd onDayProgressTick(Model& m) {
  if (Error e = applyElapsedDegradation(m, m.now())) {
    m.err = e;
    return dayProgressTick();
  }
  Cmd rain = applyWeatherPrecipitation(m);
  return Cmd::Batch(dayProgressTick(), std::move(rain));
}

Cmd onWeatherRefreshTick(Model& m, const weatherRefreshTickMsg& msg) {
  // A tick of a replaced loop, or with no city left, ends its loop.
  if (msg.seq != m.weatherRefreshSeq || m.weatherCity.Name.empty()) return {};
  // At most one request in flight: a slow answer just skips a round.
  if (m.weatherLoading) return weatherRefreshTick(msg.seq, m.weatherRefreshMinutes);
  m.weatherLoading = true;
  return Cmd::Batch(fetchCurrentWeather(m.services.weather, m.weatherCity),
                    weatherRefreshTick(msg.seq, m.weatherRefreshMinutes));
}

void onWeatherCityLocalized(Model& m, const weatherCityLocalizedMsg& msg) {
  if (msg.err) return;
  // A late answer for a city the user has since replaced is not this city.
  if (std::fabs(msg.loc.Latitude - m.weatherCity.Latitude) >= 0.05 ||
      std::fabs(msg.loc.Longitude - m.weatherCity.Longitude) >= 0.05) {
    return;
  }
  m.weatherCity = msg.loc;
  m.settings.cityInput = m.weatherCity.Name;
  if (db::Store* store = m.services.store) {
    if (Error e = store->SetWeatherCity(m.weatherCity)) m.err = e;
  }
}

}  // namespace vesk::tui
