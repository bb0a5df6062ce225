// Keeping the plants and the weather current while the dashboard runs: the
// elapsed water loss, the day's rain, the weather refresh loop, the city's
// localised name.
#include "tui/upkeep.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "db/settings.hpp"
#include "model/engine.hpp"
#include "model/events.hpp"
#include "term/width.hpp"
#include "tui/carelog.hpp"
#include "tui/commands.hpp"
#include "tui/layout.hpp"
#include "tui/model.hpp"
#include "tui/plants.hpp"
#include "tui/settings.hpp"
#include "tui/theme.hpp"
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

bool bringToDate(const model::ModelConfig& cfg, model::Plant& p, const model::Time& at,
                 std::optional<double> liveTempC, model::DayMemo& days) {
  const model::PlantState state = p.State;
  const double level = p.WaterLevel;
  const model::Time last = p.LastUpdatedAt;
  if (!model::BringToDate(cfg, p, at, liveTempC, days)) return false;
  // A plant that only now gets a stamp stores it at once.
  return last.IsZero() || p.State != state || std::fabs(p.WaterLevel - level) >= kStoreLevelStep ||
         at - last >= kStoreAge;
}

namespace {

// A plant's level and stamp as read, before it was brought to date.
struct AsRead {
  double level = 0;
  model::Time stamp;
};

// One write for the whole garden: the first start of a day changes every
// plant. Each row is written only while it still holds the level and stamp
// its loss was worked out from; a row another vesk wrote since keeps that
// write, and the look for other writers brings it into memory.
Error storeChanged(Model& m, const std::vector<std::pair<model::Plant*, AsRead>>& changed) {
  db::Store* store = m.services.store;
  if (store == nullptr || changed.empty()) return {};
  UndoAdoption adoption;
  if (Error e = store->Transact([&](db::StoreTx& tx) -> Error {
        std::vector<int64_t> written;
        for (const auto& [p, from] : changed) {
          Result<bool> stored = tx.UpdateLevelIf(*p, from.level, from.stamp);
          if (!stored) return stored.error();
          if (*stored) written.push_back(p->ID);
        }
        return adoption.Read(m, tx, written);
      })) {
    return e;
  }
  adoption.ApplyTo(m);
  return {};
}

}  // namespace

Error bringGardenToDate(Model& m) {
  db::Store* store = m.services.store;
  if (store == nullptr) return applyElapsedDegradation(m, m.now);
  const model::ModelConfig cfg = model::NormalizeModelConfig(m.effectiveModelCfg());
  std::vector<model::Plant> plants;
  UndoAdoption adoption;
  // Read, brought to date and written in one transaction: what another vesk
  // stored is what the loss starts from, and nothing can land in between.
  if (Error e = store->Transact([&](db::StoreTx& tx) -> Error {
        Result<std::vector<model::Plant>> read = tx.ListPlants();
        if (!read) return read.error();
        plants = std::move(*read);
        model::DayMemo days;
        std::vector<int64_t> written;
        for (model::Plant& p : plants) {
          if (!bringToDate(cfg, p, m.now, m.liveTempC(), days)) continue;
          if (Error ue = tx.UpdatePlant(p)) return ue;
          written.push_back(p.ID);
        }
        return adoption.Read(m, tx, written);
      })) {
    return e;
  }
  adoption.ApplyTo(m);
  takePlants(m, std::move(plants));
  recalcLayout(m);
  scrollToFocused(m);
  return {};
}

Error applyElapsedDegradation(Model& m, const model::Time& at) {
  // Repaired once here rather than once per plant.
  const model::ModelConfig cfg = model::NormalizeModelConfig(m.effectiveModelCfg());
  model::DayMemo days;
  std::vector<std::pair<model::Plant*, AsRead>> changed;
  for (model::Plant& p : m.plants) {
    const AsRead from{p.WaterLevel, p.LastUpdatedAt};
    if (bringToDate(cfg, p, at, m.liveTempC(), days)) changed.emplace_back(&p, from);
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

  // Rain waters outdoor plants only: without one the day's key stays free,
  // so a plant made outdoor later today still gets the rain.
  if (std::none_of(m.plants.begin(), m.plants.end(),
                   [](const model::Plant& p) { return p.IsOutdoor; })) {
    return {};
  }
  // Worked out on the plants as stored, in the transaction that writes them:
  // memory takes the rain only once the store has it.
  const i18n::Catalog cat = m.catalog();
  db::Store* store = m.services.store;
  if (store == nullptr) return {};
  // The key goes first, so that no failure can leave the rain stored
  // without it: at worst a day's rain is missed, never counted twice.
  if (Error e = store->SetWeatherPrecipAppliedDay(key)) {
    if (!settingsFileUnread(m, e)) m.err = e;
    return {};
  }
  const model::ModelConfig normalized = model::NormalizeModelConfig(cfg);
  std::vector<model::Plant> rained;
  Error e = store->Transact([&](db::StoreTx& tx) -> Error {
    rained.clear();
    model::DayMemo days;
    for (const model::Plant& shown : m.plants) {
      if (!shown.IsOutdoor) continue;
      Result<std::optional<model::Plant>> read = tx.ReadPlant(shown.ID);
      if (!read) return read.error();
      if (!*read) continue;  // deleted meanwhile: nothing to rain on
      model::Plant p = std::move(**read);
      bringToDate(normalized, p, at, m.liveTempC(), days);
      const model::PrecipitationResult r = cfg.ApplyPrecipitationAt(p, at, mm, w.TemperatureC);
      if (!r.applied) continue;
      const std::string message = mm > cfg.Rain.HeavyMM
                                      ? cat.LogRainWatered(mm)
                                      : cat.LogRainShifted(mm, r.shiftHours, r.levelAdded);
      if (Error ue = tx.UpdatePlant(p)) return ue;
      if (Error le = tx.AddCareLog(p.ID, model::EventWeather, message, m.now)) return le;
      rained.push_back(std::move(p));
    }
    return {};
  });
  if (e || rained.empty()) {
    // Give the day back: the plants in memory never took the rain, and a
    // plant made outdoor later today may still get it.
    (void)store->SetWeatherPrecipAppliedDay(m.weatherAppliedDayKey);
    if (e) m.err = e;
    return {};
  }
  for (model::Plant& p : rained) {
    for (model::Plant& inMemory : m.plants) {
      if (inMemory.ID == p.ID) inMemory = p;
    }
  }
  m.weatherAppliedDayKey = key;
  m.status = cat.StatusRainApplied(static_cast<int>(rained.size()), mm);
  return Cmd::Batch(loadCareLog(store), reloadPlantCareLog(m));
}

Cmd reloadGarden(Model& m) {
  db::Store* store = m.services.store;
  if (store == nullptr) return {};
  // Marked before the reads: a commit that lands during them is seen again
  // by the next look, never lost.
  if (Result<int64_t> version = store->DataVersion()) m.dataVersion = *version;
  Result<std::vector<model::Plant>> plants = store->ListPlants();
  plantsLoadedMsg loaded;
  if (plants) {
    loaded.plants = std::move(*plants);
  } else {
    loaded.err = plants.error();
  }
  Cmd after = onPlantsLoaded(m, std::move(loaded));
  Result<std::vector<model::CareLogEntry>> log = store->AllCareLog(kCareLogLimit);
  careLogLoadedMsg logLoaded;
  if (log) {
    logLoaded.entries = std::move(*log);
  } else {
    logLoaded.err = log.error();
  }
  onCareLogLoaded(m, logLoaded);
  return after;
}

namespace {

// Memory takes the settings file again.
Cmd reloadSettings(Model& m) {
  db::Store* store = m.services.store;
  const db::SettingsRead read = store->LoadSettings();
  // A file that does not read (a typo being made) keeps what the dashboard
  // runs on, and says why until the file reads again.
  m.settingsProblem = read.warning;
  recalcLayout(m);
  if (read.warning) return {};
  const db::AppSettings& s = read.values;
  std::vector<Cmd> cmds;
  m.lang = s.Language;
  m.autoBackup = s.AutoBackup;
  if (m.transparent != s.TransparentMode) {
    m.transparent = s.TransparentMode;
    ApplyTransparentMode(m.transparent);
  }
  m.fastBoot = s.FastBoot;
  m.weekStart = s.WeekStart;
  if (m.plantOrder != s.PlantOrder) {
    m.plantOrder = s.PlantOrder;
    sortPlants(m);
  }
  m.defaultIntervalDays = db::NormalizeDefaultIntervalDays(s.DefaultIntervalDays);
  m.modelCfg = s.Model;
  m.weatherAppliedDayKey = s.WeatherPrecipAppliedDay;
  const int minutes = db::NormalizeWeatherRefreshMinutes(s.WeatherRefreshMinutes);
  const bool newPeriod = minutes != m.weatherRefreshMinutes;
  m.weatherRefreshMinutes = minutes;
  if (!(s.WeatherCity == m.weatherCity)) {
    const bool anotherPlace = !s.WeatherCity.Matches(m.weatherCity);
    m.weatherCity = s.WeatherCity;
    if (!m.settings.citySelecting) showWeatherCityName(m);
    if (anotherPlace && !m.weatherCity.Name.empty()) {
      // The old city's weather is not this one's.
      m.liveWeather.reset();
      m.weatherLoading = true;
      cmds.push_back(fetchCurrentWeather(m.services.weather, m.weatherCity));
    }
  }
  if (newPeriod && !m.weatherCity.Name.empty()) cmds.push_back(restartWeatherRefreshLoop(m));
  recalcLayout(m);
  m.status = m.catalog().StatusSettingsReloaded();
  return Cmd::Batch(std::move(cmds));
}

}  // namespace

bool settingsFileUnread(Model& m, const Error& setterError) {
  // A setter refuses a file that does not read with the reason it did not;
  // any other failure (a file it cannot replace) is not that.
  if (setterError.code() != Error::Code::Unreadable) return false;
  m.settingsProblem = setterError;
  recalcLayout(m);
  return true;
}

Cmd noticeOtherWritersBeforeInput(Model& m) {
  if (!m.lookedForWriters.IsZero() && m.now >= m.lookedForWriters &&
      m.now - m.lookedForWriters < kInputLookGap) {
    return {};
  }
  return noticeOtherWriters(m);
}

Cmd noticeOtherWriters(Model& m) {
  db::Store* store = m.services.store;
  // The error screen stays until the user quits; nothing behind it is shown.
  if (store == nullptr || m.err) return {};
  m.lookedForWriters = m.now;
  Cmd settings;
  if (store->SettingsChangedElsewhere()) settings = reloadSettings(m);
  Result<int64_t> version = store->DataVersion();
  // Unreadable now: the next look asks again.
  if (!version || *version == m.dataVersion) return settings;
  Cmd garden = reloadGarden(m);
  m.status = m.catalog().StatusGardenReloaded();
  return Cmd::Batch(std::move(settings), std::move(garden));
}

Cmd storeWatchTick() {
  return Cmd::Tick(kStoreWatchPeriod, [] { return Msg(storeWatchTickMsg{}); });
}

Cmd onStoreWatchTick(Model& m) { return Cmd::Batch(noticeOtherWriters(m), storeWatchTick()); }

Cmd restartWeatherRefreshLoop(Model& m) {
  ++m.weatherRefreshSeq;
  return weatherRefreshTick(m.weatherRefreshSeq, m.weatherRefreshMinutes);
}

Cmd chooseWeatherCity(Model& m, const model::Location& city) {
  m.weatherCity = city;
  showWeatherCityName(m);
  if (db::Store* store = m.services.store) {
    if (Error e = store->SetWeatherCity(city, ""); e && !settingsFileUnread(m, e)) {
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
  if (Error e = bringGardenToDate(m)) {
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
  const model::Location renamed = m.weatherCity;
  m.weatherCity = msg.loc;
  showWeatherCityName(m);
  const std::string key = rainedToday ? weatherDayKey(m.weatherCity, now) : m.weatherAppliedDayKey;
  if (db::Store* store = m.services.store) {
    // Only over the city it renames: one another vesk chose meanwhile stays,
    // and the change check brings it here.
    if (Error e = store->RenameWeatherCity(renamed, m.weatherCity, key);
        e && !settingsFileUnread(m, e)) {
      m.err = e;
      return;
    }
  }
  m.weatherAppliedDayKey = key;
}

}  // namespace vesk::tui
