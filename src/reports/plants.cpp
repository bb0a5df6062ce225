/*
 * Builds the snapshot that reports print from and answers the due-date questions asked of it.
 * loadPlants reads the settings and passes them to loadPlantsAt, which has readPlantsAt gather
 * plants, model settings and temperature, and then advances the plants with bringToDate. That
 * order matters, because bringToDate works from the snapshot's own cfg, now and liveTempC. The
 * due-date helpers use the same three fields, so one report judges its plants by one clock
 * reading.
 */
#include <chrono>
#include <cmath>
#include <ostream>

#include "files/files.hpp"
#include "model/engine.hpp"
#include "reports/report.hpp"
#include "weather/cache.hpp"
#include "weather/openmeteo.hpp"

namespace vesk::reports {

std::optional<double> loadWeatherTempContext(const db::AppSettings& settings,
                                             const std::string& cachePath) {
  const auto& city = settings.WeatherCity;
  // Only both coordinates at zero count as no city: one on the equator, at latitude 0 and
  // longitude 32.6, still gets its weather.
  if (city.Latitude == 0 && city.Longitude == 0) return std::nullopt;
  // Polled by status bars: the dashboard's period between requests holds here too.
  auto service = weather::NewOpenMeteo(settings.WeatherGeocodingURL, settings.WeatherForecastURL);
  auto period =
      std::chrono::minutes(db::NormalizeWeatherRefreshMinutes(settings.WeatherRefreshMinutes));
  auto result =
      weather::CurrentThroughCache(*service, {}, weather::DeadlineIn(std::chrono::seconds(8)), city,
                                   cachePath, period, model::Time::Now());
  if (!result) return std::nullopt;  // silent: the fallback temperature stands in
  return result->TemperatureC;
}

// The loss ends with each plant's state refreshed.
void bringToDate(Snapshot& s) {
  model::DayMemo days;
  for (auto& p : s.plants) (void)model::BringToDate(s.cfg, p, s.now, s.liveTempC, days);
}

Result<Snapshot> readPlantsAt(db::Store& store, const db::AppSettings& settings,
                              const model::Time& now) {
  auto plants = store.ListPlants();
  if (!plants) return plants.error();

  Snapshot s;
  s.plants = std::move(*plants);
  s.cfg = model::NormalizeModelConfig(settings.Model);
  s.lang = settings.Language;
  // A missing temperature does not fail the read; the field just stays empty.
  s.liveTempC = loadWeatherTempContext(
      settings, files::joinPath(store.CacheDir(), weather::WeatherCacheFileName));
  s.now = now;
  return s;
}

Result<Snapshot> loadPlantsAt(db::Store& store, const db::AppSettings& settings,
                              const model::Time& now) {
  Result<Snapshot> s = readPlantsAt(store, settings, now);
  if (s) bringToDate(*s);
  return s;
}

Result<Snapshot> loadPlants(db::Store& store) {
  auto settings = store.LoadSettings();
  // A settings warning ends the report here, before any plant is read.
  if (settings.warning) return settings.warning;
  return loadPlantsAt(store, settings.values, model::Time::Now());
}

int daysUntil(const model::Time& from, const model::Time& to) {
  // Dates, not hours: the day of a spring clock change has only 23.
  return model::CalendarDaysBetween(from, to);
}

model::Time dueDate(const Snapshot& s, const model::Plant& p) {
  return s.cfg.WateringDueDate(p, s.now, s.cfg.TempForPlant(p, s.liveTempC));
}

bool plantNeedsWatering(const Snapshot& s, const model::Plant& p, const model::Time& due) {
  if (model::NeedsWaterNow(p)) return true;
  // Below 1 takes in overdue plants as well: due yesterday gives -1, today 0, tomorrow 1.
  return daysUntil(s.now, due) < 1;
}

bool plantNeedsWatering(const Snapshot& s, const model::Plant& p) {
  // Checked before dueDate so that a plant already in need skips the date calculation.
  if (model::NeedsWaterNow(p)) return true;
  return plantNeedsWatering(s, p, dueDate(s, p));
}

int countNeedsWatering(const Snapshot& s) {
  int n = 0;
  for (const auto& p : s.plants)
    if (plantNeedsWatering(s, p)) ++n;
  return n;
}

Error writeAll(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushed before the stream is tested, so that a failure to pass on buffered text is reported
  // too.
  out.flush();
  if (!out) return Error::New("write error: output stream failed");
  return {};
}

}  // namespace vesk::reports
