// The initial state and the small questions every room asks of it.
#include "tui/model.hpp"

#include "db/settings.hpp"
#include "tui/layout.hpp"
#include "tui/theme.hpp"

namespace vesk::tui {

Model New(Services services, bool transparent) {
  // A settings file that cannot be read still yields usable defaults, and
  // the dashboard is more use running on them than refusing to start.
  db::AppSettings settings = db::defaultAppSettings();
  if (services.store != nullptr) settings = services.store->LoadSettings().values;
  return New(std::move(services), transparent, settings);
}

Model New(Services services, bool transparent, const db::AppSettings& settings) {
  Model m;
  m.services = std::move(services);
  m.lang = settings.Language;
  m.autoBackup = settings.AutoBackup;
  m.transparent = transparent || settings.TransparentMode;
  m.fastBoot = settings.FastBoot;
  m.weekStart = settings.WeekStart;
  m.plantOrder = settings.PlantOrder;
  m.defaultIntervalDays = db::NormalizeDefaultIntervalDays(settings.DefaultIntervalDays);
  m.modelCfg = settings.Model;
  m.weatherCity = settings.WeatherCity;
  m.weatherLoading = !m.weatherCity.Name.empty();
  m.weatherRefreshMinutes = db::NormalizeWeatherRefreshMinutes(settings.WeatherRefreshMinutes);
  m.weatherAppliedDayKey = settings.WeatherPrecipAppliedDay;
  showWeatherCityName(m);
  if (m.services.store != nullptr) m.settingsProblem = m.services.store->SettingsProblem();

  // Taken before any read of the garden, so a commit made during the read
  // is seen by the first look for other writers.
  if (m.services.store != nullptr) {
    if (Result<int64_t> version = m.services.store->DataVersion()) m.dataVersion = *version;
  }
  m.now = m.services.now();
  selectCalendarDay(m, m.now);

  if (!m.fastBoot) startSplashReveal(m);
  recalcLayout(m);
  return m;
}

void setUpTheme(const Model& m) {
  InitTerminalDisplay();
  ApplyTransparentMode(m.transparent);
}

// A configuration that was never filled in has all three at exactly zero.
bool Model::modelCfgUnset() const {
  return modelCfg.FallbackTempC == 0 && modelCfg.Season.Spring == 0 && modelCfg.Rain.LightMM == 0;
}

model::ModelConfig Model::effectiveModelCfg() const {
  return modelCfgUnset() ? model::DefaultConfig() : model::NormalizeModelConfig(modelCfg);
}

std::string Model::cityLanguageCode() const { return std::string(model::LanguageCode(lang)); }

}  // namespace vesk::tui
