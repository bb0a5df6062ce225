#include "weather/cache.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "files/files.hpp"

namespace vesk::weather {
namespace {

using json = nlohmann::json;

constexpr int kFormat = 1;

// Stamps are whole seconds, and another process may write one just after our
// clock was read: that close ahead is now, not a stamp from the future.
constexpr std::chrono::seconds kClockSlack{2};

std::string coordinate(double degrees) { return fmt::format("{:.4f}", degrees); }

// ---- Decoding: every field checked, any doubt empties the whole file ------

const json* field(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<double> finiteIn(const json& object, const char* key, double lo, double hi) {
  const json* v = field(object, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  double d = v->get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) return std::nullopt;
  return d;
}

std::optional<CityKey> decodeCity(const json& object) {
  auto lat = finiteIn(object, "latitude", -90, 90);
  auto lon = finiteIn(object, "longitude", -180, 180);
  const json* zone = field(object, "timezone");
  if (!lat || !lon || zone == nullptr || !zone->is_string()) return std::nullopt;
  return CityKey{coordinate(*lat), coordinate(*lon), zone->get<std::string>()};
}

// A stamp later than now is from a clock that was wrong, or not ours.
std::optional<model::Time> decodeTime(const json& object, const char* key, const model::Time& now) {
  const json* v = field(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  auto parsed = model::Time::ParseRFC3339(v->get_ref<const std::string&>());
  if (!parsed || *parsed > now.Add(kClockSlack)) return std::nullopt;
  return *parsed;
}

std::optional<Conditions> decodeConditions(const json& object) {
  if (!object.is_object()) return std::nullopt;
  // Bounds are PlausibleConditions' below.
  constexpr double any = std::numeric_limits<double>::max();
  auto temp = finiteIn(object, "temperature_c", -any, any);
  auto precip = finiteIn(object, "precip_mm", -any, any);
  auto prev = finiteIn(object, "prev_day_precip_mm", -any, any);
  const json* code = field(object, "weather_code");
  const json* known = field(object, "prev_day_precip_known");
  if (!temp || !precip || !prev || code == nullptr || !code->is_number_integer() ||
      known == nullptr || !known->is_boolean())
    return std::nullopt;
  // An unsigned value is read as such: a huge one must not wrap into range.
  long long codeValue = code->is_number_unsigned()
                            ? static_cast<long long>(std::min<unsigned long long>(
                                  code->get<unsigned long long>(), 100))
                            : code->get<long long>();
  if (codeValue < 0 || codeValue > 99) return std::nullopt;
  Conditions c{.TemperatureC = *temp,
               .PrecipMM = *precip,
               .PrevDayPrecipMM = *prev,
               .PrevDayPrecipKnown = known->get<bool>(),
               .WeatherCode = static_cast<int>(codeValue)};
  if (!PlausibleConditions(c)) return std::nullopt;
  return c;
}

// nullopt: bad; an engaged empty optional inside: the entry is absent.
template <class Entry, class Decode>
std::optional<std::optional<Entry>> decodeEntry(const json& doc, const char* key, Decode decode) {
  const json* v = field(doc, key);
  if (v == nullptr || v->is_null()) return std::optional<Entry>();
  if (!v->is_object()) return std::nullopt;
  auto entry = decode(*v);
  if (!entry) return std::nullopt;
  return std::optional<Entry>(std::move(*entry));
}

json encodeCity(const CityKey& city) {
  // The key's text read back as a number, so the file holds four decimals.
  return json{{"latitude", std::stod(city.Latitude)},
              {"longitude", std::stod(city.Longitude)},
              {"timezone", city.Timezone}};
}

}  // namespace

CityKey CityKey::Of(const Location& city) {
  return {coordinate(city.Latitude), coordinate(city.Longitude), city.Timezone};
}

std::optional<Conditions> WeatherCache::FreshAnswer(const Location& city,
                                                    std::chrono::seconds period,
                                                    const model::Time& now) const {
  if (!Answer || Answer->City != CityKey::Of(city)) return std::nullopt;
  auto age = now - Answer->FetchedAt;
  if (age < -kClockSlack || age >= period) return std::nullopt;
  return Answer->Conditions;
}

bool WeatherCache::RecentFailure(const Location& city, const model::Time& now) const {
  if (!Failure || Failure->City != CityKey::Of(city)) return false;
  auto age = now - Failure->FailedAt;
  return age >= -kClockSlack && age < FailureRetryAfter;
}

std::string EncodeWeatherCache(const WeatherCache& cache) {
  json doc = {{"format", kFormat}, {"answer", nullptr}, {"failure", nullptr}};
  if (cache.Answer) {
    const auto& a = *cache.Answer;
    json entry = encodeCity(a.City);
    entry["fetched_at"] = a.FetchedAt.UTC().FormatRFC3339();
    entry["conditions"] = {{"temperature_c", a.Conditions.TemperatureC},
                           {"precip_mm", a.Conditions.PrecipMM},
                           {"weather_code", a.Conditions.WeatherCode},
                           {"prev_day_precip_mm", a.Conditions.PrevDayPrecipMM},
                           {"prev_day_precip_known", a.Conditions.PrevDayPrecipKnown}};
    doc["answer"] = std::move(entry);
  }
  if (cache.Failure) {
    json entry = encodeCity(cache.Failure->City);
    entry["failed_at"] = cache.Failure->FailedAt.UTC().FormatRFC3339();
    doc["failure"] = std::move(entry);
  }
  return doc.dump(2) + "\n";
}

WeatherCache DecodeWeatherCache(std::string_view text, const model::Time& now) {
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return {};
  const json* format = field(doc, "format");
  if (format == nullptr || !format->is_number_integer() || format->get<long long>() != kFormat)
    return {};

  auto answer = decodeEntry<CachedAnswer>(doc, "answer", [&](const json& e) {
    std::optional<CachedAnswer> out;
    auto city = decodeCity(e);
    auto at = decodeTime(e, "fetched_at", now);
    const json* conditions = field(e, "conditions");
    if (!city || !at || conditions == nullptr) return out;
    auto c = decodeConditions(*conditions);
    if (c) out = CachedAnswer{std::move(*city), *at, *c};
    return out;
  });
  auto failure = decodeEntry<CachedFailure>(doc, "failure", [&](const json& e) {
    std::optional<CachedFailure> out;
    auto city = decodeCity(e);
    auto at = decodeTime(e, "failed_at", now);
    if (city && at) out = CachedFailure{std::move(*city), *at};
    return out;
  });
  if (!answer || !failure) return {};
  return WeatherCache{std::move(*answer), std::move(*failure)};
}

WeatherCache ReadWeatherCache(const std::string& path, const model::Time& now) {
  // Only a small regular file is read, never waited on: anything else is as
  // good as no cache.
  Result<std::string> text = files::readWholeFile(path, WeatherCacheMaxBytes);
  if (!text) return {};
  return DecodeWeatherCache(*text, now);
}

Error WriteWeatherCache(const std::string& path, const WeatherCache& cache) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A directory may hold anything: left alone. Anything else in the
    // cache's place (a FIFO, a link) goes, so that nothing is ever written
    // through a link to some other file or device.
    if (S_ISDIR(st.st_mode)) return files::osError("replace", path, EISDIR);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
      return files::osError("remove", path, errno);
  }
  // The cache folder is made by the first answer worth keeping, not by every run.
  if (Error e = files::makeDirectories(files::directoryOf(path))) return e;
  return files::replaceFile(path, EncodeWeatherCache(cache), 0644);
}

Error StoreAnswer(const std::string& path, const Location& city, const Conditions& conditions,
                  const model::Time& now) {
  if (!PlausibleConditions(conditions)) return Error::New("implausible weather conditions");
  WeatherCache cache;
  cache.Answer = CachedAnswer{CityKey::Of(city), now, conditions};
  return WriteWeatherCache(path, cache);
}

Result<Conditions> CurrentThroughCache(const Service& service, std::stop_token stop,
                                       Deadline deadline, const Location& city,
                                       const std::string& cachePath, std::chrono::seconds period,
                                       const model::Time& now) {
  WeatherCache cache = ReadWeatherCache(cachePath, now);
  if (auto fresh = cache.FreshAnswer(city, period, now)) return *fresh;
  if (cache.RecentFailure(city, now)) {
    return Error::New("weather request failed less than a minute ago");
  }

  Result<Conditions> result = service.Current(std::move(stop), deadline, city);
  // An answer no weather can give is no answer: believed neither now nor later.
  if (result.has_value() && !PlausibleConditions(*result)) {
    result = Error::New("implausible weather conditions");
  }
  if (result.has_value()) {
    (void)StoreAnswer(cachePath, city, *result, now);
  } else {
    cache.Failure = CachedFailure{CityKey::Of(city), now};
    (void)WriteWeatherCache(cachePath, cache);
  }
  return result;
}

CachingService::CachingService(std::shared_ptr<const Service> inner, std::string cachePath)
    : inner_(std::move(inner)), cachePath_(std::move(cachePath)) {}

Result<Conditions> CachingService::Current(std::stop_token stop, Deadline deadline,
                                           const Location& location) const {
  Result<Conditions> result = inner_->Current(std::move(stop), deadline, location);
  // A failed write only costs the reports one request of their own.
  if (result.has_value()) (void)StoreAnswer(cachePath_, location, *result, model::Time::Now());
  return result;
}

Result<std::vector<Location>> CachingService::SearchCities(std::stop_token stop, Deadline deadline,
                                                           std::string_view query,
                                                           std::string_view language,
                                                           int count) const {
  return inner_->SearchCities(std::move(stop), deadline, query, language, count);
}

}  // namespace vesk::weather
