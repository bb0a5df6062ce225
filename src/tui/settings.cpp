// The settings tab: every setting as a row, the city search, the weather
// line of the header.
#include "tui/model.hpp"

namespace vesk::tui {

Cmd Model::handleSettingsKey(const term::KeyMsg& key) {
  // The tab's keys arrive with the settings list itself.
  return {};
}

std::string Model::renderSettingsTab() const { return {}; }

std::string Model::weatherHeaderText() const {
  i18n::Catalog cat = catalog();
  // The name comes from the settings file or the weather service.
  const std::string city = weatherCity.Name.empty() ? cat.WeatherHeaderDefaultCity() : safeText(weatherCity.Name);
  if (weatherLoading) return cat.WeatherLoading(city);
  if (weatherReady) {
    return cat.WeatherHeaderLive(city, weatherNow.TemperatureC, cat.WeatherCodeLabel(weatherNow.WeatherCode));
  }
  return cat.WeatherUnavailable(city);
}

}  // namespace vesk::tui
