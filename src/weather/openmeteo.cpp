/*
 * Turns a city query or a place into a GET URL, fetches it through the HTTP client and decodes the
 * JSON answer into locations or conditions. Both requests take the same path: build the
 * form-encoded URL, pass on a transport error, refuse any status but 200, then decode with field
 * readers that stop at the first bad value. Current adds one step, looking up yesterday's date
 * among the decoded daily totals. After construction the service only reads its members, so calls
 * share no changing state here.
 */
#include "weather/openmeteo.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "model/text.hpp"

namespace vesk::weather {
namespace {

using json = nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

constexpr int kDefaultCount = 8;
constexpr int kMaxCount = 100;

// Touches only the bytes A to Z, whatever the process locale; bytes of multi-byte UTF-8 characters
// pass through unchanged.
std::string lowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Form encoding: keys sorted, space as '+', everything but letters, digits
// and -._~ as %XX with upper-case hex.
std::string formEncode(Params params) {
  // Sorting the pairs makes the URL independent of the order in which a caller lists its
  // parameters.
  std::sort(params.begin(), params.end());
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  auto escape = [&](std::string_view s) {
    // The bytes must be unsigned: where char is signed, 0xD0 would be negative and c >> 4 would
    // index outside the digit table. As it is, 0xD0 gives hex[13] and hex[0], hence "%D0".
    for (unsigned char c : s) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '.' || c == '_' || c == '~') {
        out += static_cast<char>(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 0xF];
      }
    }
  };
  for (const auto& [key, value] : params) {
    if (!out.empty()) out += '&';
    escape(key);
    out += '=';
    escape(value);
  }
  return out;
}

std::string baseURL(const std::string& configured, std::string_view fallback) {
  std::string base = configured.empty() ? std::string(fallback) : configured;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// ---- decoding: unknown keys are ignored, null reads as the zero value, any
// other mismatch of type is an error.

std::string_view typeName(const json& v) {
  if (v.is_string()) return "text";
  if (v.is_number()) return "number";
  if (v.is_boolean()) return "boolean";
  if (v.is_array()) return "array";
  if (v.is_object()) return "object";
  return "null";
}

// The path leads the message so that the bad value can be found in the answer, as in
// "results[2].name: want text, got number".
Error wrongType(std::string_view path, std::string_view want, const json& got) {
  return Error::New(fmt::format("{}: want {}, got {}", path, want, typeName(got)));
}

// Points into the document rather than copying, so the result is valid only while that document
// lives. A missing key gives nullptr, which the readers treat just like a JSON null.
const json* field(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Place names reach the terminal and the settings file: control characters
// (C0, DEL, C1) never belong in them.
std::string withoutControls(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c < 0x20 || c == 0x7F) continue;
    // UTF-8 writes U+0080..U+009F as 0xC2 followed by 0x80..0x9F, so both bytes are dropped
    // together; removing one alone would leave broken text. 0xC2 0xB0, the degree sign, has a
    // higher second byte and is kept. The length test keeps a trailing 0xC2 from reading past the
    // end.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      ++i;
      continue;
    }
    out += static_cast<char>(c);
  }
  return out;
}

// Clears the output before looking at the value, so a missing field or a failure leaves empty text
// instead of what was there before. An empty Error means success, here and in the readers below.
Error readText(const json* v, std::string_view path, std::string& out) {
  out.clear();
  if (v == nullptr || v->is_null()) return {};
  if (!v->is_string()) return wrongType(path, "text", *v);
  out = withoutControls(v->get_ref<const std::string&>());
  return {};
}

Error readNumber(const json* v, std::string_view path, double& out) {
  out = 0;
  if (v == nullptr || v->is_null()) return {};
  if (!v->is_number()) return wrongType(path, "number", *v);
  out = v->get<double>();
  if (!std::isfinite(out)) {
    out = 0;
    return Error::New(fmt::format("{}: number out of range", path));
  }
  return {};
}

Error readInt(const json* v, std::string_view path, int& out) {
  out = 0;
  double d = 0;
  if (Error e = readNumber(v, path, d)) return e;
  // The range is tested on the double before the cast, since converting a value that int cannot
  // hold is undefined behaviour. 3.0 passes as 3, while 3.5 and 3e9 are refused.
  if (d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max()) {
    return Error::New(fmt::format("{}: want a whole number, got {}", path, v->dump()));
  }
  out = static_cast<int>(d);
  return {};
}

// A number the weather could really show. Anything else means the answer is
// broken or hostile, and believing it would drain or flood the garden.
Error checkRange(std::string_view path, double value, double lo, double hi, std::string_view unit) {
  // Both bounds are inclusive. Asking whether the value is inside, not whether it is outside, also
  // refuses NaN, for which every such comparison is false.
  if (value >= lo && value <= hi) return {};
  return Error::New(fmt::format("{}: {} is outside {}..{}{}", path, value, lo, hi, unit));
}

// An object, or null/missing read as empty (nullptr).
Result<const json*> readObject(const json* v, std::string_view path) {
  if (v == nullptr || v->is_null()) return static_cast<const json*>(nullptr);
  if (!v->is_object()) return wrongType(path, "object", *v);
  return v;
}

Result<const json*> readArray(const json* v, std::string_view path) {
  if (v == nullptr || v->is_null()) return static_cast<const json*>(nullptr);
  if (!v->is_array()) return wrongType(path, "array", *v);
  return v;
}

Result<json> parseBody(const std::string& body) {
  // With exceptions off, a syntax error comes back as a discarded value, which has to be checked
  // before the document is used.
  json doc = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Error::New("response is not valid JSON");
  if (!doc.is_object()) return wrongType("response", "object", doc);
  return doc;
}

}  // namespace

// All or nothing: one bad entry fails the whole search instead of being skipped. A missing or null
// "results" is a valid answer with no places.
Result<std::vector<Location>> decodeSearch(const std::string& body) {
  auto doc = parseBody(body);
  if (!doc) return doc.error();
  auto results = readArray(field(*doc, "results"), "results");
  if (!results) return results.error();
  std::vector<Location> out;
  if (*results == nullptr) return out;
  out.reserve((*results)->size());
  for (size_t i = 0; i < (*results)->size(); ++i) {
    // Two dereferences: the first opens the Result, the second follows the pointer into doc, which
    // stays alive until the function returns.
    const json& item = (**results)[i];
    std::string path = fmt::format("results[{}]", i);
    if (!item.is_object()) return wrongType(path, "object", item);
    Location loc;
    // Each step of the chain assigns e, and || stops at the first one that holds an error, so e
    // names the earliest problem. The range checks come last because they need the coordinates the
    // readers have filled in.
    Error e;
    (e = readText(field(item, "name"), path + ".name", loc.Name)) ||
        (e = readText(field(item, "admin1"), path + ".admin1", loc.Admin1)) ||
        (e = readText(field(item, "country"), path + ".country", loc.Country)) ||
        (e = readNumber(field(item, "latitude"), path + ".latitude", loc.Latitude)) ||
        (e = readNumber(field(item, "longitude"), path + ".longitude", loc.Longitude)) ||
        (e = readText(field(item, "timezone"), path + ".timezone", loc.Timezone)) ||
        (e = checkRange(path + ".latitude", loc.Latitude, -90, 90, "")) ||
        (e = checkRange(path + ".longitude", loc.Longitude, -180, 180, ""));
    if (e) return e;
    out.push_back(std::move(loc));
  }
  return out;
}

Result<Forecast> decodeForecast(const std::string& body) {
  auto doc = parseBody(body);
  if (!doc) return doc.error();
  Forecast f;

  auto current = readObject(field(*doc, "current"), "current");
  if (!current) return current.error();
  // Without a "current" object the readings keep their initial values and decoding goes on to the
  // daily part.
  if (const json* c = *current) {
    Error e;
    (e = readNumber(field(*c, "temperature_2m"), "current.temperature_2m", f.now.TemperatureC)) ||
        (e = readNumber(field(*c, "precipitation"), "current.precipitation", f.now.PrecipMM)) ||
        (e = readInt(field(*c, "weather_code"), "current.weather_code", f.now.WeatherCode)) ||
        (e = checkRange("current.temperature_2m", f.now.TemperatureC, kMinTemperatureC,
                        kMaxTemperatureC, " °C")) ||
        (e = checkRange("current.precipitation", f.now.PrecipMM, 0, kMaxPrecipitationMM, " mm")) ||
        (e = checkRange("current.weather_code", f.now.WeatherCode, 0, kMaxWeatherCode, ""));
    if (e) return e;
  }

  auto daily = readObject(field(*doc, "daily"), "daily");
  if (!daily) return daily.error();
  if (const json* d = *daily) {
    auto times = readArray(field(*d, "time"), "daily.time");
    if (!times) return times.error();
    if (*times != nullptr) {
      // A null day is stored as empty text rather than skipped, because days and sums are paired
      // by index later and a dropped entry would shift those after it.
      for (size_t i = 0; i < (*times)->size(); ++i) {
        std::string day;
        if (Error e = readText(&(**times)[i], fmt::format("daily.time[{}]", i), day)) return e;
        f.days.push_back(std::move(day));
      }
    }
    auto sums = readArray(field(*d, "precipitation_sum"), "daily.precipitation_sum");
    if (!sums) return sums.error();
    // The totals are read without comparing their count with that of the days;
    // pickPreviousDayPrecipitationSum copes with unequal lengths.
    if (*sums != nullptr) {
      for (size_t i = 0; i < (*sums)->size(); ++i) {
        double mm = 0;
        std::string path = fmt::format("daily.precipitation_sum[{}]", i);
        if (Error e = readNumber(&(**sums)[i], path, mm)) return e;
        if (Error e = checkRange(path, mm, 0, kMaxPrecipitationMM, " mm")) return e;
        f.sums.push_back(mm);
      }
    }
  }
  return f;
}

// An empty clock is replaced here, so Current can call now_ without testing it; calling an empty
// std::function would throw.
OpenMeteoService::OpenMeteoService(OpenMeteoOptions options)
    : client(options.Timeout, MaxResponseBytes),
      geocodingURL_(baseURL(options.GeocodingURL, DefaultGeocodingURL)),
      forecastURL_(baseURL(options.ForecastURL, DefaultForecastURL)),
      now_(options.Now ? std::move(options.Now) : [] { return model::Time::Now(); }) {}

std::shared_ptr<OpenMeteoService> NewOpenMeteo(std::string geocodingURL, std::string forecastURL) {
  OpenMeteoOptions options;
  options.GeocodingURL = std::move(geocodingURL);
  options.ForecastURL = std::move(forecastURL);
  return std::make_shared<OpenMeteoService>(std::move(options));
}

Result<std::vector<Location>> OpenMeteoService::SearchCities(std::stop_token stop,
                                                             Deadline deadline,
                                                             std::string_view query,
                                                             std::string_view language,
                                                             int count) const {
  std::string_view name = model::TrimSpace(query);
  // One Latin letter finds nothing useful; one Cyrillic letter is two bytes and is sent.
  if (name.size() < 2) return std::vector<Location>{};
  if (count <= 0) count = kDefaultCount;
  // Applied after the default, so 0 and -3 become 8 while 250 becomes 100.
  count = std::min(count, kMaxCount);
  std::string lang = language.empty() ? "en" : lowerASCII(language);

  std::string url = geocodingURL_ + "/v1/search?" +
                    formEncode({{"name", std::string(name)},
                                {"count", std::to_string(count)},
                                {"language", lang},
                                {"format", "json"}});
  auto resp = client.Get(stop, deadline, url);
  if (!resp) return resp.error();
  // The client reports any HTTP status as a response, so a 404 or 503 has to be turned into an
  // error here, before its empty body reaches the decoder.
  if (resp->StatusCode != 200) {
    return Error::New("geocoding request failed: " + resp->Status);
  }
  auto found = decodeSearch(resp->Body);
  if (!found) return found.error().Wrap("decode geocoding response");
  return found;
}

Result<Conditions> OpenMeteoService::Current(std::stop_token stop, Deadline deadline,
                                             const Location& location) const {
  // One past day plus one forecast day asks for yesterday and today, which is all the previous-day
  // lookup needs. The zone decides where the daily totals begin and end; "auto" leaves the server
  // to derive it from the coordinates. Encoding turns the commas in the field list into %2C.
  std::string url =
      forecastURL_ + "/v1/forecast?" +
      formEncode({{"latitude", fmt::format("{:.4f}", location.Latitude)},
                  {"longitude", fmt::format("{:.4f}", location.Longitude)},
                  {"current", "temperature_2m,precipitation,weather_code"},
                  {"daily", "precipitation_sum"},
                  {"past_days", "1"},
                  {"forecast_days", "1"},
                  {"timezone", location.Timezone.empty() ? "auto" : location.Timezone}});
  auto resp = client.Get(stop, deadline, url);
  if (!resp) return resp.error();
  if (resp->StatusCode != 200) {
    return Error::New("forecast request failed: " + resp->Status);
  }
  auto forecast = decodeForecast(resp->Body);
  if (!forecast) return forecast.error().Wrap("decode forecast response");

  Conditions out = forecast->now;
  // The clock is read after the answer has arrived, so "yesterday" is counted from that moment,
  // not from when the request was sent.
  auto [known, mm] =
      pickPreviousDayPrecipitationSum(location, forecast->days, forecast->sums, now_());
  out.PrevDayPrecipKnown = known;
  out.PrevDayPrecipMM = mm;
  return out;
}

std::string dayInLocation(const Location& location, int offset, const model::Time& now) {
  model::Zone zone = model::Zone::Local();
  if (!location.Timezone.empty()) {
    if (auto loaded = model::Zone::Load(location.Timezone); loaded.has_value()) zone = *loaded;
  }
  // The zone is applied before the day is shifted. At 23:30 UTC on the 5th it is already 08:30 on
  // the 6th in a UTC+9 zone, so offset -1 gives the 5th; counting in UTC would give the 4th.
  return now.In(zone).AddDate(0, 0, offset).DateString();
}

std::pair<bool, double> pickPreviousDayPrecipitationSum(const Location& location,
                                                        const std::vector<std::string>& times,
                                                        const std::vector<double>& sums,
                                                        const model::Time& now) {
  // The flag separates "no total found" from a dry day, which is {true, 0}.
  if (times.empty() || sums.empty()) return {false, 0};
  std::string yesterday = dayInLocation(location, -1, now);
  size_t n = std::min(times.size(), sums.size());
  for (size_t i = 0; i < n; ++i) {
    // Days are matched by their text, not by position, so the order of the array does not matter.
    // With days 4th and 5th, sums 1.2 and 0, and today the 5th, the result is {true, 1.2}.
    // Stopping at the shorter length keeps sums[i] in bounds.
    if (times[i] == yesterday) return {true, sums[i]};
  }
  return {false, 0};
}

}  // namespace vesk::weather
