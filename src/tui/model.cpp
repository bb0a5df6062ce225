// The initial state and the small questions every part of the dashboard asks
// of it: the time, the engine's configuration, the focused plant.
#include "tui/model.hpp"

#include "db/settings.hpp"
#include "term/width.hpp"
#include "tui/theme.hpp"

namespace vesk::tui {

Model New(db::Store* store, std::shared_ptr<const weather::Service> service, bool transparent) {
  // A settings file that cannot be read still yields usable defaults, and
  // the dashboard is more use running on them than refusing to start.
  db::AppSettings settings = db::defaultAppSettings();
  if (store != nullptr) settings = store->LoadSettings().value;

  Model m;
  m.store = store;
  m.weather = std::move(service);
  m.lang = settings.Language;
  m.autoBackup = settings.AutoBackup;
  m.transparent = transparent || settings.TransparentMode;
  m.fastBoot = settings.FastBoot;
  m.defaultIntervalDays = db::NormalizeDefaultIntervalDays(settings.DefaultIntervalDays);
  m.modelCfg = settings.Model;
  m.weatherCity = settings.WeatherCity;
  m.weatherLoading = !m.weatherCity.Name.empty();
  m.weatherRefreshMinutes = db::NormalizeWeatherRefreshMinutes(settings.WeatherRefreshMinutes);
  m.weatherAppliedDayKey = settings.WeatherPrecipAppliedDay;
  m.cityInput = m.weatherCity.Name;

  InitTerminalDisplay();
  ApplyTransparentMode(m.transparent);

  model::Time today = model::Time::Now();
  m.calYear = today.Year();
  m.calMonth = today.Month();
  m.calSelectedDay = today.Day();

  if (!m.fastBoot && splashAvailable()) m.splashPhase = SplashPhase::Reveal;
  m.recalcLayout();
  return m;
}

model::Time Model::now() const { return clock ? clock() : model::Time::Now(); }

model::ModelConfig Model::effectiveModelCfg() const {
  // A configuration that was never filled in has all three at exactly zero.
  if (modelCfg.FallbackTempC == 0 && modelCfg.Season.Spring == 0 && modelCfg.Rain.LightMM == 0) {
    return model::DefaultConfig();
  }
  return model::NormalizeModelConfig(modelCfg);
}

std::string Model::cityLanguageCode() const { return lang.str() == "ru" ? "ru" : "en"; }

int Model::flatIndex() const {
  int rows = visRows > 0 ? visRows : 2;
  return cursorCol * rows + cursorRow;
}

const model::Plant* Model::selectedPlant() const {
  int i = flatIndex();
  if (i < 0 || i >= static_cast<int>(plants.size())) return nullptr;
  return &plants[static_cast<std::size_t>(i)];
}

model::Plant* Model::selectedPlant() {
  return const_cast<model::Plant*>(static_cast<const Model&>(*this).selectedPlant());
}

std::string safeText(std::string_view s) { return term::SanitizeControls(s); }

}  // namespace vesk::tui
