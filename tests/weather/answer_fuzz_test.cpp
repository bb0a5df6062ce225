// Random and mutated answers into the decoders: every call ends, and gives
// either values a real forecast could have or an error.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "weather/openmeteo.hpp"

namespace vesk::weather {
namespace {

const std::string kForecast =
    R"({"latitude":55.75,"current":{"time":"2024-03-10T21:30","temperature_2m":-3.4,)"
    R"("precipitation":0.2,"weather_code":71},"daily":{"time":["2024-03-09","2024-03-10"],)"
    R"("precipitation_sum":[3.2,0.4]}})";
const std::string kSearch =
    R"({"results":[{"name":"Moscow","admin1":"Moscow","country":"Russia","latitude":55.7558,)"
    R"("longitude":37.6173,"timezone":"Europe/Moscow"},{"name":"Oslo","latitude":59.9,"longitude":10.7}]})";

// Bytes that keep a mutant close to JSON, and numbers at and past the bounds.
const std::string kAlphabet = "{}[]\":,-+.eE0123456789 nultrfase\\u\x1b\xff\xc3";
const char* const kNumbers[] = {
    "1e300",       "-1e300", "1e999",   "-0",   "NaN",    "Infinity", "99",
    "100",         "-90",    "60.0001", "2000", "2000.1", "1.5",      "9223372036854775808",
    "-2147483649", "null",   "\"7\"",   "[]"};

std::string mutate(std::string text, std::mt19937& rng) {
  const int edits = 1 + static_cast<int>(rng() % 6);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    size_t at = rng() % text.size();
    switch (rng() % 4) {
      case 0: text[at] = kAlphabet[rng() % kAlphabet.size()]; break;
      case 1: text.insert(at, 1, static_cast<char>(rng() % 256)); break;
      case 2: text.erase(at, 1 + rng() % 8); break;
      default: {
        // A number (or what follows a colon) swapped for another.
        size_t colon = text.find(':', at);
        if (colon == std::string::npos) break;
        size_t end = text.find_first_of(",}]", colon + 1);
        if (end == std::string::npos) break;
        text.replace(colon + 1, end - colon - 1, kNumbers[rng() % std::size(kNumbers)]);
      }
    }
  }
  return text;
}

TEST(AnswerFuzz, DecodersGiveBelievableValuesOrAnError) {
  std::mt19937 rng(31012026);
  int decoded = 0;
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    if (round % 5 == 0) {
      size_t len = rng() % 200;
      for (size_t i = 0; i < len; ++i) text += kAlphabet[rng() % kAlphabet.size()];
    } else {
      text = mutate(round % 2 ? kForecast : kSearch, rng);
    }

    Result<Forecast> f = decodeForecast(text);
    if (f.has_value()) {
      ++decoded;
      const Conditions& c = f->now;
      EXPECT_TRUE(c.TemperatureC >= kMinTemperatureC && c.TemperatureC <= kMaxTemperatureC) << text;
      EXPECT_TRUE(c.PrecipMM >= 0 && c.PrecipMM <= kMaxPrecipitationMM) << text;
      EXPECT_TRUE(c.WeatherCode >= 0 && c.WeatherCode <= kMaxWeatherCode) << text;
      for (double mm : f->sums) EXPECT_TRUE(mm >= 0 && mm <= kMaxPrecipitationMM) << text;
    } else {
      EXPECT_FALSE(f.error().message().empty());
    }

    Result<std::vector<Location>> s = decodeSearch(text);
    if (s.has_value()) {
      for (const Location& l : *s) {
        EXPECT_TRUE(std::abs(l.Latitude) <= 90 && std::abs(l.Longitude) <= 180) << text;
      }
    } else {
      EXPECT_FALSE(s.error().message().empty());
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(decoded, 0);  // the mutants are not all thrown out at the first byte
}

}  // namespace
}  // namespace vesk::weather
