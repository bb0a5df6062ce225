#pragma once
// The last weather answer, shared by every vesk process through a small JSON
// file beside the database, so that a status bar polling the reports neither
// floods the weather service nor waits on it.
//
// The file is a hint, never a source of truth: a missing, unreadable, odd or
// hostile file reads as empty, and deleting it is always safe. Writes replace
// it whole (temporary file and rename), so concurrent writers leave one whole
// answer and readers never see a part. Nothing here reports an error to the
// user; write failures come back as values for tests.
//
//   auto cache = ReadWeatherCache(path, now);
//   if (auto c = cache.FreshAnswer(city, period, now)) use(*c);

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "model/time.hpp"
#include "weather/conditions.hpp"
#include "weather/deadline.hpp"
#include "weather/location.hpp"
#include "weather/service.hpp"

namespace vesk::weather {

// Anything larger is not ours.
inline constexpr std::size_t WeatherCacheMaxBytes = 64 * 1024;
// The cache's name in the folder of disposable files (db::Store::CacheDir).
inline constexpr std::string_view WeatherCacheFileName = "weather-cache.json";
// How long a failed request keeps the reports from asking again.
inline constexpr std::chrono::seconds FailureRetryAfter{60};

// Which city an entry belongs to: the coordinates as the forecast request
// sends them (four decimals) and the zone name.
struct CityKey {
  std::string Latitude;
  std::string Longitude;
  std::string Timezone;

  static CityKey Of(const Location& city);
  friend bool operator==(const CityKey&, const CityKey&) = default;
};

struct CachedAnswer {
  CityKey City;
  model::Time FetchedAt;
  weather::Conditions Conditions;
};

struct CachedFailure {
  CityKey City;
  model::Time FailedAt;
};

struct WeatherCache {
  std::optional<CachedAnswer> Answer;
  std::optional<CachedFailure> Failure;

  // The answer for this city if it is younger than period.
  std::optional<Conditions> FreshAnswer(const Location& city, std::chrono::seconds period,
                                        const model::Time& now) const;
  // Whether a request for this city failed less than FailureRetryAfter ago.
  bool RecentFailure(const Location& city, const model::Time& now) const;
};

// The file's text; decoding is strict: any missing or mistyped field, a value
// out of bounds, or a time after now makes the whole file empty.
std::string EncodeWeatherCache(const WeatherCache& cache);
WeatherCache DecodeWeatherCache(std::string_view text, const model::Time& now);

// Reads only a regular file of at most WeatherCacheMaxBytes, without blocking
// (a FIFO or a device in its place reads as empty).
WeatherCache ReadWeatherCache(const std::string& path, const model::Time& now);
// Replaces the file whole. Something that is not a regular file in its place
// (a FIFO, a symbolic link) is replaced, never written through; a directory
// is left alone and the write fails.
Error WriteWeatherCache(const std::string& path, const WeatherCache& cache);

// Records a successful answer, dropping any remembered failure.
Error StoreAnswer(const std::string& path, const Location& city, const Conditions& conditions,
                  const model::Time& now);

// The reports' way to the current conditions: a fresh cached answer for the
// city without any request; nothing while a recent failure stands; otherwise
// the service is asked and its answer or failure is remembered.
Result<Conditions> CurrentThroughCache(const Service& service, std::stop_token stop,
                                       Deadline deadline, const Location& city,
                                       const std::string& cachePath, std::chrono::seconds period,
                                       const model::Time& now);

// Forwards every call; each successful Current is also written to the cache
// file, so the reports next to a running dashboard need not ask.
class CachingService final : public Service {
 public:
  CachingService(std::shared_ptr<const Service> inner, std::string cachePath);

  Result<Conditions> Current(std::stop_token stop, Deadline deadline,
                             const Location& location) const override;
  Result<std::vector<Location>> SearchCities(std::stop_token stop, Deadline deadline,
                                             std::string_view query, std::string_view language,
                                             int count) const override;

 private:
  std::shared_ptr<const Service> inner_;
  std::string cachePath_;
};

}  // namespace vesk::weather
