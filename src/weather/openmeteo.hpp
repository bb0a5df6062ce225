#pragma once
// The weather service over the public Open-Meteo endpoints (or any server
// that answers the same requests): city search and current conditions with
// yesterday's precipitation. Stateless; safe to share between threads.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/time.hpp"
#include "weather/conditions.hpp"
#include "weather/http.hpp"
#include "weather/service.hpp"

namespace vesk::weather {

inline constexpr std::string_view DefaultGeocodingURL = "https://geocoding-api.open-meteo.com";
inline constexpr std::string_view DefaultForecastURL = "https://api.open-meteo.com";
inline constexpr std::chrono::milliseconds ClientTimeout{8000};
inline constexpr size_t MaxResponseBytes = size_t{1} << 20;

struct OpenMeteoOptions {
  // Base addresses; "/v1/search" and "/v1/forecast" are appended. Empty
  // means the public hosts.
  std::string GeocodingURL;
  std::string ForecastURL;
  // Total time one request may take, whatever the caller's deadline allows.
  std::chrono::milliseconds Timeout = ClientTimeout;
  // The clock that decides which day is "yesterday"; empty means the system clock.
  std::function<model::Time()> Now;
};

class OpenMeteoService final : public Service {
 public:
  explicit OpenMeteoService(OpenMeteoOptions options = {});

  Result<Conditions> Current(std::stop_token stop, Deadline deadline,
                             const Location& location) const override;
  // Fewer than two bytes after trimming give no results and no request; count
  // is kept within 1..100 (8 when not positive).
  Result<std::vector<Location>> SearchCities(std::stop_token stop, Deadline deadline,
                                             std::string_view query, std::string_view language,
                                             int count) const override;

 private:
  HTTPClient client;
  std::string geocodingURL_;
  std::string forecastURL_;
  std::function<model::Time()> now_;
};

// Base addresses as the settings hold them; empty ones mean the public hosts.
std::shared_ptr<OpenMeteoService> NewOpenMeteo(std::string geocodingURL = {},
                                               std::string forecastURL = {});

// A forecast answer as decoded, before yesterday's sum is picked from it.
struct Forecast {
  Conditions now;
  std::vector<std::string> days;
  std::vector<double> sums;
};

// The answers' decoders: unknown keys are ignored and null reads as zero;
// anything malformed, non-finite or outside the bounds above is an error.
Result<Forecast> decodeForecast(const std::string& body);
Result<std::vector<Location>> decodeSearch(const std::string& body);

// "YYYY-MM-DD" of today + offset days, in the location's zone when it names
// one the system knows, else in the local zone.
std::string dayInLocation(const Location& location, int offset, const model::Time& now);

// Yesterday's total from the forecast's daily arrays: {known, millimetres}.
std::pair<bool, double> pickPreviousDayPrecipitationSum(const Location& location,
                                                        const std::vector<std::string>& times,
                                                        const std::vector<double>& sums,
                                                        const model::Time& now);

}  // namespace vesk::weather
