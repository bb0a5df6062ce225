// The settings tab: every setting as a row, the city search, the weather
// line of the header.
#include "tui/settings.hpp"

#include "model/text.hpp"
#include "tui/model.hpp"
#include "tui/view.hpp"

namespace vesk::tui {

Cmd handleSettingsKey(Model& m, const term::KeyMsg& key) {
  // The tab's keys arrive with the settings list itself.
  return {};
}

void moveSettingsCursor(Model& m, int step) {
  m.settings.cursor = ((m.settings.cursor + step) % kSettingsRows + kSettingsRows) % kSettingsRows;
}

std::string renderSettingsTab(const Model& m) { return {}; }

std::string weatherHeaderText(const Model& m) {
  const i18n::Catalog cat = m.catalog();
  // The name comes from the settings file or the weather service.
  const std::string city = m.weatherCity.Name.empty() ? cat.WeatherHeaderDefaultCity() : safeText(m.weatherCity.Name);
  if (m.weatherLoading) return cat.WeatherLoading(city);
  if (m.weatherReady) {
    return cat.WeatherHeaderLive(city, m.weatherNow.TemperatureC, cat.WeatherCodeLabel(m.weatherNow.WeatherCode));
  }
  return cat.WeatherUnavailable(city);
}

void onCitySearchLoaded(Model& m, const citySearchLoadedMsg& msg) {
  SettingsView& s = m.settings;
  // An answer to an older input: the user has typed on since.
  if (model::TrimSpace(msg.query) != model::TrimSpace(s.cityInput)) return;
  if (msg.err) {
    m.status = m.catalog().SettingsCitySearchFailed();
    s.cityCandidates.clear();
    s.cityCursor = 0;
    return;
  }
  s.cityCandidates = msg.items;
  if (s.cityCursor >= static_cast<int>(s.cityCandidates.size())) s.cityCursor = 0;
}

}  // namespace vesk::tui
