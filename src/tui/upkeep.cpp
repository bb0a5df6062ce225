// Keeping the plants and the weather current while the dashboard runs: the
// elapsed water loss, the day's rain, the weather refresh loop, the city's
// localised name.
#include "tui/upkeep.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/engine.hpp"
#include "term/width.hpp"
#include "tui/commands.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/undo.hpp"

namespace vesk::tui {

namespace {

// Below these a minute's loss is not worth a write; the stored stamp keeps
// the loss recomputable at the next load.
constexpr double kStoreLevelStep = 0.5;
constexpr auto kStoreAge = std::chrono::minutes(30);

// Beyond these a weather answer is broken, not weather: the wettest day on
// record brought under 2 m of rain, and air stays well inside -100..70 °C.
constexpr double kMaxDailyPrecipMM = 2000;
constexpr double kMinAirTempC = -100;
constexpr double kMaxAirTempC = 70;

bool plausibleRain(double mm) { return std::isfinite(mm) && mm >= 0 && mm <= kMaxDailyPrecipMM; }
bool plausibleAirTemp(double c) {
  return std::isfinite(c) && c >= kMinAirTempC && c <= kMaxAirTempC;
}

}  // namespace

std::string weatherDayKey(const model::Location& city, const model::Time& now) {
  model::Zone zone = model::Zone::Local();
  if (!city.Timezone.empty()) {
    if (Result<model::Zone> z = model::Zone::Load(city.Timezone); z.has_value()) zone = *z;
  }
  const std::string name = city.Name.empty() ? std::string("default") : term::ToLower(city.Name);
  return fmt::format("{}|{}|{:.3f},{:.3f}", now.In(zone).DateString(), name, city.Latitude,
                     city.Longitude);
}

namespace {

// One plant brought to `at`; true when the change is worth a write.
bool bringToDate(const model::ModelConfig& cfg, model::Plant& p, const model::Time& at,
                 std::optional<double> liveTempC, model::DayMemo& days) {
  if (p.State == model::PlantState::New || p.BaseIntervalDays <= 0) return false;
  if (p.LastUpdatedAt.IsZero()) {
    // No loss can be known yet; the plant starts counting from now.
    p.LastUpdatedAt = at;
    return true;
  }
  if (at <= p.LastUpdatedAt) return false;
  const model::PlantState state = p.State;
  const double level = p.WaterLevel;
  const model::Time last = p.LastUpdatedAt;
  cfg.ApplyElapsedDegradationAt(p, last, at, liveTempC, &days);
  return p.State != state || std::fabs(p.WaterLevel - level) >= kStoreLevelStep ||
         at - last >= kStoreAge;
}

Error storeChanged(Model& m, const std::vector<model::Plant*>& changed) {
  db::Store* store = m.services.store;
  if (store == nullptr || changed.empty()) return {};
  // One write for the whole garden: the first start of a day changes every
  // plant, and a write per plant took most of a second for a large garden.
  if (Error e = store->Transact([&](db::StoreTx& tx) -> Error {
        for (model::Plant* p : changed) {
          if (Error se = tx.SavePlant(*p)) return se;
        }
        return {};
      })) {
    return e;
  }
  for (const model::Plant* p : changed) adoptOwnPlantWrite(m, p->ID);
  return {};
}

}  // namespace

Error applyElapsedDegradation(Model& m, const model::Time& at) {
  // Repaired once here rather than once per plant.
  const model::ModelConfig cfg = model::NormalizeModelConfig(m.effectiveModelCfg());
  model::DayMemo days;
  std::vector<model::Plant*> changed;
  for (model::Plant& p : m.plants) {
    if (bringToDate(cfg, p, at, m.liveTempC(), days)) changed.push_back(&p);
  }
  return storeChanged(m, changed);
}

GardenLoss::GardenLoss(const Model& m, const model::Time& at)
    : cfg_(model::NormalizeModelConfig(m.effectiveModelCfg())),
      at_(at),
      liveTempC_(m.liveTempC()) {}

void GardenLoss::operator()(std::span<model::Plant> rows) {
  model::DayMemo days;
  std::vector<int64_t> changed;
  for (model::Plant& p : rows) {
    if (bringToDate(cfg_, p, at_, liveTempC_, days)) changed.push_back(p.ID);
  }
  std::lock_guard lock(mu_);
  changed_.insert(changed_.end(), changed.begin(), changed.end());
}

std::vector<int64_t> GardenLoss::WorthStoring() && {
  std::lock_guard lock(mu_);
  // A stretch of a read that was given up may have named a plant already.
  std::sort(changed_.begin(), changed_.end());
  changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
  return std::move(changed_);
}

Error storeBroughtToDate(Model& m, const std::vector<int64_t>& worthStoring) {
  std::vector<model::Plant*> changed;
  for (model::Plant& p : m.plants) {
    if (std::binary_search(worthStoring.begin(), worthStoring.end(), p.ID)) changed.push_back(&p);
  }
  return storeChanged(m, changed);
}

Cmd applyWeatherPrecipitation(Model& m) {
  if (!m.liveWeather || m.plants.empty()) return {};
  const weather::Conditions& w = *m.liveWeather;
  const double mm = w.PrevDayPrecipKnown ? w.PrevDayPrecipMM : w.PrecipMM;
  // A nonsense reading must not water anything, nor use up the day.
  if (!plausibleRain(mm) || !plausibleAirTemp(w.TemperatureC)) return {};
  const model::ModelConfig cfg = m.effectiveModelCfg();
  if (mm < cfg.Rain.LightMM) return {};
  const model::Time at = m.now;
  const std::string key = weatherDayKey(m.weatherCity, at);
  if (key == m.weatherAppliedDayKey) return {};

  // Worked on copies: memory takes the rain only once the store has it.
  const i18n::Catalog cat = m.catalog();
  struct Change {
    std::size_t index;
    model::Plant plant;
    std::string message;
  };
  std::vector<Change> changes;
  for (std::size_t i = 0; i < m.plants.size(); ++i) {
    model::Plant p = m.plants[i];
    const model::PrecipitationResult r = cfg.ApplyPrecipitationAt(p, at, mm, w.TemperatureC);
    if (!r.applied) continue;
    std::string message = mm > cfg.Rain.HeavyMM
                              ? cat.LogRainWatered(mm)
                              : cat.LogRainShifted(mm, r.shiftHours, r.levelAdded);
    changes.push_back({i, std::move(p), std::move(message)});
  }
  // Nothing changed: the key stays free, so a plant made outdoor later today
  // still gets the rain.
  if (changes.empty()) return {};

  if (db::Store* store = m.services.store) {
    // The key goes first, so that no failure can leave the rain stored
    // without it: at worst a day's rain is missed, never counted twice.
    if (Error e = store->SetWeatherPrecipAppliedDay(key)) {
      m.err = e;
      return {};
    }
    Error e = store->Transact([&](db::StoreTx& tx) -> Error {
      for (Change& c : changes) {
        if (Error se = tx.SavePlant(c.plant)) return se;
        if (Error le = tx.AddCareLog(c.plant.ID, "weather", c.message, m.now)) return le;
      }
      return {};
    });
    if (e) {
      // Give the day back; the plants in memory never took the rain.
      (void)store->SetWeatherPrecipAppliedDay(m.weatherAppliedDayKey);
      m.err = e;
      return {};
    }
  }
  for (Change& c : changes) m.plants[c.index] = std::move(c.plant);
  m.weatherAppliedDayKey = key;
  m.status = cat.StatusRainApplied(static_cast<int>(changes.size()), mm);
  if (m.services.store == nullptr) return {};
  return Cmd::Batch(loadCareLog(m.services.store), reloadPlantCareLog(m));
}

Cmd restartWeatherRefreshLoop(Model& m) {
  ++m.weatherRefreshSeq;
  return weatherRefreshTick(m.weatherRefreshSeq, m.weatherRefreshMinutes);
}

Cmd chooseWeatherCity(Model& m, const model::Location& city) {
  m.weatherCity = city;
  showWeatherCityName(m);
  if (db::Store* store = m.services.store) {
    if (Error e = store->SetWeatherCity(city, "")) {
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
  // An answer for a city the user has since replaced would show that city's
  // weather under the new name and use up the new city's rain day; the new
  // city's own request is still in flight.
  if (!msg.loc.Matches(m.weatherCity)) return {};
  m.weatherLoading = false;
  if (msg.err) {
    // The engine falls back to the configured temperature.
    m.liveWeather.reset();
    m.status = m.catalog().WeatherLoadFailed();
    return {};
  }
  m.liveWeather = msg.cond;
  return applyWeatherPrecipitation(m);
}

Cmd onDayProgressTick(Model& m) {
  if (Error e = applyElapsedDegradation(m, m.now)) {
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
  // (Coordinates that are not numbers never match.)
  if (!msg.loc.Matches(m.weatherCity)) return;
  // The day key carries the city's name: rain applied today under the old
  // name stays applied under the new one, or the next tick would apply it again.
  const model::Time now = m.now;
  const bool rainedToday = m.weatherAppliedDayKey == weatherDayKey(m.weatherCity, now);
  m.weatherCity = msg.loc;
  showWeatherCityName(m);
  const std::string key = rainedToday ? weatherDayKey(m.weatherCity, now) : m.weatherAppliedDayKey;
  if (db::Store* store = m.services.store) {
    if (Error e = store->SetWeatherCity(m.weatherCity, key)) {
      m.err = e;
      return;
    }
  }
  m.weatherAppliedDayKey = key;
}

}  // namespace vesk::tui
