/*
 * Drives the weather cache file from both sides, the reports that read it before asking the
 * forecast service and the dashboard service that writes it, and judges the outcome mostly by how
 * many requests reach a loopback server. The fixture writes a settings file naming a city and that
 * server, so a report run goes from settings to cache file to server and back into the file. Tests
 * steer this by rewriting the settings, flipping the server's status, or editing stamps and fields
 * in the JSON. The request count runs on through a test, so each expected number depends on the
 * steps before it.
 */
#include "weather/cache.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "db/store.hpp"
#include "reports/report.hpp"
#include "reports/reports.hpp"
#include "reports/support.hpp"
#include "weather/openmeteo.hpp"
#include "weather/servers.hpp"

namespace vesk::weather {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using fakes::FakeWeather;
using model::Time;
using reports::Print;
using reports::PrintSummary;
using reports::Snapshot;

// The 35 degrees here is what the tests look for as proof that a result is live or came from a
// cached live answer.
constexpr const char* kForecast =
    R"({"current":{"temperature_2m":35,"precipitation":0.5,"weather_code":61},)"
    R"("daily":{"time":["2000-01-01"],"precipitation_sum":[0]}})";

Location place(double lat, double lon, std::string zone = "") {
  Location l;
  l.Name = "X";
  l.Latitude = lat;
  l.Longitude = lon;
  l.Timezone = std::move(zone);
  return l;
}

// A loopback forecast service whose status the test flips.
struct Weather {
  // Declared before the server because the handler reads it: it is initialised before the server
  // starts and outlives it. Atomic because a handler can run on a server thread while the test
  // flips the value.
  std::atomic<int> status{200};
  FakeWeather server{[this](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(kForecast, "application/json");
  }};
};

// A data directory with an open store (one outdoor plant) and a city pointing
// at the loopback service.
class WeatherCacheTest : public reports::testing::StoreTest {
 protected:
  // The base set-up has to come first, since setCity() writes into its directory and add() needs
  // its store.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    add("Out", 50, 7, /*outdoor=*/true, "normal", "garden");
    setCity(55.7558, 37.6173, "Europe/Moscow");
  }

  // Rewrites the whole settings file, so anything not passed returns to its default, such as a
  // refresh period of 10 minutes. The stream closes on return, so the next load() reads a complete
  // file.
  void setCity(double lat, double lon, const std::string& zone, int refreshMinutes = 10) {
    std::ofstream file(dir_ / "settings.toml");
    // The default of six significant digits would write 48.85661 as 48.8566, and the check that
    // nearby coordinates share one cache entry would then compare two identical settings.
    file.precision(15);
    file << "language = 'en'\nweather_refresh_minutes = " << refreshMinutes
         << "\n[weather_city]\nname = 'X'\nlatitude = " << lat << "\nlongitude = " << lon
         << "\ntimezone = '" << zone << "'\n[weather_api]\ngeocoding_url = '"
         << weather_.server.URL() << "'\nforecast_url = '" << weather_.server.URL() << "'\n";
  }

  std::string cachePath() const { return (dir_ / "weather-cache.json").string(); }
  // Counts failed answers and city searches as well as successful forecasts.
  int requests() const { return weather_.server.Requests(); }

  // Takes the reports' own path and picks up the settings as they are now, so a setCity() between
  // two calls takes effect without reopening the store.
  Snapshot load() {
    auto s = reports::loadPlants(*store_);
    EXPECT_TRUE(s.has_value()) << s.error().message();
    return *s;
  }

  // Throws if the file is absent or not JSON, so call it only after a step that leaves a valid
  // file.
  json readCache() { return json::parse(std::ifstream(cachePath())); }
  void writeCache(const json& doc) { std::ofstream(cachePath()) << doc.dump(); }
  // Moves one entry's stamp back by the given age.
  void age(const char* entry, const char* key, std::chrono::seconds by) {
    json doc = readCache();
    // The new stamp is counted from now, not from the old stamp, so calls do not add up: 4 minutes
    // followed by 5 minutes gives an age of 5, not 9.
    doc[entry][key] = Time::Now().Add(-by).UTC().FormatRFC3339();
    writeCache(doc);
  }

  Weather weather_;
};

TEST_F(WeatherCacheTest, ReportsAskOncePerPeriodAndPerCity) {
  // The mask can only be read by setting it, so it is set to 0 and put back at once.
  const mode_t umask = ::umask(0);
  ::umask(umask);
  setCity(55.7558, 37.6173, "Europe/Moscow", /*refreshMinutes=*/5);
  Snapshot first = load();
  EXPECT_EQ(requests(), 1);
  EXPECT_TRUE(first.liveTempC);
  EXPECT_EQ(first.liveTempC, 35);
  struct stat st {};
  ASSERT_EQ(::stat(cachePath().c_str(), &st), 0);
  // The cache gets the mode of an ordinarily created file: 0644 under a mask of 022, 0600 under
  // 077.
  EXPECT_EQ(st.st_mode & 0777, 0644 & ~umask);
  json doc = readCache();
  EXPECT_EQ(doc["answer"]["latitude"], 55.7558);
  EXPECT_EQ(doc["answer"]["timezone"], "Europe/Moscow");
  EXPECT_EQ(doc["answer"]["conditions"]["weather_code"], 61);
  EXPECT_EQ(doc["answer"]["conditions"]["precip_mm"], 0.5);

  // Within the period: the same live result, and the service is not asked.
  std::string summary = run(PrintSummary);
  Snapshot second = load();
  EXPECT_EQ(requests(), 1);
  EXPECT_TRUE(second.liveTempC);
  EXPECT_EQ(second.liveTempC, 35);
  age("answer", "fetched_at", std::chrono::minutes(4));
  EXPECT_EQ(run(PrintSummary), summary);
  EXPECT_EQ(requests(), 1);

  // Older than weather_refresh_minutes: asked again.
  age("answer", "fetched_at", std::chrono::minutes(5));
  // By the time it is read the stamp is at least five minutes old, which already reaches the
  // period of 5.
  EXPECT_TRUE(load().liveTempC);
  EXPECT_EQ(requests(), 2);

  // Another city, or the same spot in another zone: asked again.
  setCity(48.8566, 2.3522, "Europe/Paris", 5);
  EXPECT_TRUE(load().liveTempC);
  EXPECT_EQ(requests(), 3);
  EXPECT_EQ(readCache()["answer"]["longitude"], 2.3522);
  setCity(48.8566, 2.3522, "UTC", 5);
  load();
  EXPECT_EQ(requests(), 4);
  // Coordinates equal at four decimals are the same city.
  setCity(48.85661, 2.35219, "UTC", 5);
  // 48.85661 and 2.35219 round to 48.8566 and 2.3522, the key stored by the previous load, so the
  // count stays at 4.
  load();
  EXPECT_EQ(requests(), 4);
}

TEST_F(WeatherCacheTest, FailureIsNotRetriedWithinAMinuteAndFallsBack) {
  setCity(0, 0, "Europe/Moscow");
  // Coordinates 0, 0 stand for no usable city: this load sends nothing, which is why the count
  // after the failing load below is 1 and not 2.
  Snapshot fallback = load();
  EXPECT_FALSE(fallback.liveTempC);

  setCity(55.7558, 37.6173, "Europe/Moscow");
  weather_.status = 503;
  EXPECT_FALSE(load().liveTempC);
  EXPECT_EQ(requests(), 1);
  EXPECT_TRUE(readCache()["failure"].is_object());

  weather_.status = 200;
  // The service would answer again by now, so an unchanged count can only come from the remembered
  // failure.
  std::string quiet = run(Print);
  EXPECT_EQ(requests(), 1);
  setCity(0, 0, "Europe/Moscow");
  EXPECT_EQ(run(Print), quiet);  // the same as without any weather

  // A failure a minute old no longer holds the reports back, and the answer
  // that follows replaces it.
  setCity(55.7558, 37.6173, "Europe/Moscow");
  age("failure", "failed_at", std::chrono::seconds(61));
  EXPECT_TRUE(load().liveTempC);
  EXPECT_EQ(requests(), 2);
  EXPECT_TRUE(readCache()["failure"].is_null());

  // A failure for another city does not stop this one from being asked.
  json doc = readCache();
  // Without this the fresh answer from the load above would be used and no request would show
  // whether the failure was ignored.
  doc["answer"] = nullptr;
  // Stamped now, so it is recent enough to hold back its own city; only the different place and
  // zone let the request through.
  doc["failure"] = {{"latitude", 1.0},
                    {"longitude", 2.0},
                    {"timezone", "UTC"},
                    {"failed_at", Time::Now().UTC().FormatRFC3339()}};
  writeCache(doc);
  EXPECT_TRUE(load().liveTempC);
  EXPECT_EQ(requests(), 3);
}

TEST_F(WeatherCacheTest, BadCacheFilesAreIgnoredAndReplaced) {
  load();  // a valid file to spoil
  ASSERT_EQ(requests(), 1);
  const json good = readCache();
  // Each spoiled text starts from a valid, just fetched answer and differs in one respect. Had the
  // reader overlooked the change, it would have used the cached answer and the request count would
  // not have moved.
  auto with = [&](std::function<void(json&)> change) {
    json doc = good;
    change(doc);
    return doc.dump();
  };
  auto cond = [&](const char* key, json value) {
    return with([=](json& d) { d["answer"]["conditions"][key] = value; });
  };
  // An hour ahead means a negative age, which a bare "younger than the period" comparison would
  // accept as fresh.
  auto soon = Time::Now().Add(std::chrono::hours(1)).UTC().FormatRFC3339();

  struct Case {
    const char* name;
    std::function<void(const std::string& path)> plant;
    // False only for the directory, which stays where it is while the report still gets its live
    // result.
    bool replaced = true;  // a whole file again after the run
  };
  // The returned function keeps its own copy of the text, because it runs in the loop long after
  // the argument is gone.
  auto text = [](std::string t) {
    return [t](const std::string& path) { std::ofstream(path) << t; };
  };
  // Some cases are valid JSON refused for one property: the oversized file is the good one plus
  // 71680 spaces, and the other city is one step away in the fourth decimal. The FIFO and the
  // device link also check that the run ends, since a plain read would wait for a writer or never
  // reach the end.
  std::vector<Case> cases = {
      {"empty", text("")},
      {"not JSON", text("{\"format\": 1, \"answer\": {")},
      {"an array", text("[1, 2]")},
      {"no format", text(with([](json& d) { d.erase("format"); }))},
      {"another format", text(with([](json& d) { d["format"] = 2; }))},
      {"latitude as text", text(with([](json& d) { d["answer"]["latitude"] = "55.7558"; }))},
      {"zone as number", text(with([](json& d) { d["answer"]["timezone"] = 3; }))},
      {"answer as array", text(with([](json& d) { d["answer"] = json::array(); }))},
      {"failure as text", text(with([](json& d) { d["failure"] = "yes"; }))},
      {"no fetch time", text(with([](json& d) { d["answer"].erase("fetched_at"); }))},
      {"fetch time not RFC 3339",
       text(with([](json& d) { d["answer"]["fetched_at"] = "yesterday"; }))},
      {"fetched in the future", text(with([&](json& d) { d["answer"]["fetched_at"] = soon; }))},
      {"failed in the future", text(with([&](json& d) {
         // The failure copies the answer's city so that only its stamp is wrong. The answer itself
         // stays valid and fresh, yet a request is expected: one bad entry discards the whole
         // file.
         d["failure"] = d["answer"];
         d["failure"]["failed_at"] = soon;
       }))},
      {"temperature as text", text(cond("temperature_c", "35"))},
      {"code not whole", text(cond("weather_code", 61.5))},
      {"known as number", text(cond("prev_day_precip_known", 1))},
      {"missing temperature",
       text(with([](json& d) { d["answer"]["conditions"].erase("temperature_c"); }))},
      // JSON has no NaN; an overflowing literal is the nearest a file gets.
      {"infinite temperature",
       text(std::string(R"({"format":1,"failure":null,"answer":{"latitude":55.7558,)") +
            R"("longitude":37.6173,"timezone":"Europe/Moscow","fetched_at":")" +
            Time::Now().UTC().FormatRFC3339() +
            R"(","conditions":{"temperature_c":1e999,"precip_mm":0,"weather_code":0,)" +
            R"("prev_day_precip_mm":0,"prev_day_precip_known":false}}})")},
      {"too hot", text(cond("temperature_c", 60.5))},
      {"too cold", text(cond("temperature_c", -90.5))},
      {"negative rain", text(cond("precip_mm", -0.1))},
      {"a flood yesterday", text(cond("prev_day_precip_mm", 2000.5))},
      {"code above 99", text(cond("weather_code", 100))},
      {"negative code", text(cond("weather_code", -1))},
      {"huge code", text(cond("weather_code", 18446744073709551615ull))},
      {"latitude beyond the pole", text(with([](json& d) { d["answer"]["latitude"] = 91; }))},
      {"another city", text(with([](json& d) { d["answer"]["longitude"] = 37.6174; }))},
      {"another zone", text(with([](json& d) { d["answer"]["timezone"] = "UTC"; }))},
      {"larger than 64 KiB", text(good.dump() + std::string(70 * 1024, ' '))},
      {"a directory", [](const std::string& path) { fs::create_directory(path); },
       /*replaced=*/false},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
      {"a link to a device",
       [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
      {"a dangling link",
       [this](const std::string& path) { fs::create_symlink(dir_ / "nowhere" / "x", path); }},
      {"a link to someone else's file",
       [this](const std::string& path) {
         std::ofstream(dir_ / "precious.txt") << "keep me";
         fs::create_symlink(dir_ / "precious.txt", path);
       }},
  };

  int expected = requests();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a link itself and not its target, and also clears the directory left by an earlier
    // case.
    fs::remove_all(cachePath());
    c.plant(cachePath());
    Snapshot s = load();
    // One request per case, no more: the bad file must not be believed, and the second load
    // further down must be served from its replacement.
    EXPECT_EQ(requests(), ++expected);
    EXPECT_TRUE(s.liveTempC);
    EXPECT_EQ(s.liveTempC, 35);
    if (!c.replaced) {
      EXPECT_TRUE(fs::is_directory(cachePath()));
      continue;
    }
    // Replaced by a whole regular file that the next run believes.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cachePath())));
    load();
    EXPECT_EQ(requests(), expected);
  }
  // Links are replaced, never written through.
  std::ifstream precious(dir_ / "precious.txt");
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string kept((std::istreambuf_iterator<char>(precious)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "keep me");
}

TEST_F(WeatherCacheTest, ConcurrentWritersLeaveAWholeFile) {
  Location city = place(55.7558, 37.6173, "Europe/Moscow");
  // Seeds the file so that even a read made before either writer has run finds an answer.
  ASSERT_FALSE(StoreAnswer(cachePath(), city, {.TemperatureC = 1}, Time::Now()));
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; !stop; ++i) {
        // Temperatures stay within 0 to 9 for one writer and 10 to 19 for the other, and codes
        // within 0 to 99, so a rejected read points to a torn file and not to a value out of
        // bounds.
        Conditions c{.TemperatureC = w * 10.0 + i % 10, .WeatherCode = i % 100};
        EXPECT_FALSE(StoreAnswer(cachePath(), city, c, Time::Now()));
      }
    });
  }
  int whole = 0;
  for (int i = 0; i < 300; ++i) {
    auto cache = ReadWeatherCache(cachePath(), Time::Now());
    if (cache.FreshAnswer(city, std::chrono::minutes(1), Time::Now())) ++whole;
  }
  // Both writers must be finished before the directory is listed, or a write still under way could
  // be counted as a leftover.
  stop = true;
  for (auto& t : writers) t.join();
  EXPECT_EQ(whole, 300);
  // No temporary file is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().starts_with("weather-cache")) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(WeatherCacheTest, DashboardServiceWritesEverySuccessfulAnswer) {
  auto inner = NewOpenMeteo(weather_.server.URL(), weather_.server.URL());
  CachingService service(inner, cachePath());
  Location city = place(48.8566, 2.3522, "Europe/Paris");
  auto deadline = DeadlineIn(std::chrono::seconds(8));

  // A remembered failure gives way to the dashboard's answer.
  writeCache(json{{"format", 1},
                  {"answer", nullptr},
                  {"failure",
                   {{"latitude", 48.8566},
                    {"longitude", 2.3522},
                    {"timezone", "Europe/Paris"},
                    {"failed_at", Time::Now().UTC().FormatRFC3339()}}}});
  // The failure just written is recent and for this very city, so a report would hold back; the
  // dashboard's service asks regardless.
  auto answer = service.Current({}, deadline, city);
  ASSERT_TRUE(answer.has_value()) << answer.error().message();
  EXPECT_EQ(answer->TemperatureC, 35);
  json doc = readCache();
  EXPECT_EQ(doc["answer"]["longitude"], 2.3522);
  EXPECT_EQ(doc["answer"]["conditions"]["temperature_c"], 35);
  EXPECT_TRUE(doc["failure"].is_null());

  // A failed refresh keeps the last answer; searches pass straight through.
  weather_.status = 503;
  // The cached answer is fresh, but the service still goes to the server and reports its error.
  // Comparing the whole document also shows that no failure is recorded.
  EXPECT_FALSE(service.Current({}, deadline, city).has_value());
  EXPECT_EQ(readCache(), doc);
  weather_.status = 200;
  // The loopback handler sends the forecast body for searches too, so only the presence of a
  // result is checked, not any city.
  EXPECT_TRUE(service.SearchCities({}, deadline, "Paris", "en", 8).has_value());
  EXPECT_EQ(requests(), 3);

  // A report next to the dashboard then costs no request.
  setCity(48.8566, 2.3522, "Europe/Paris");
  EXPECT_TRUE(load().liveTempC);
  EXPECT_EQ(requests(), 3);
}

TEST(WeatherCacheFile, RoundTripsAndKeepsFourDecimals) {
  Time now = Time::Now();
  WeatherCache cache;
  // The temperature and rain lie just inside the bounds that the bad-file cases exceed with -90.5
  // and 2000.5, so a decoder that is too strict fails here.
  cache.Answer = CachedAnswer{CityKey::Of(place(-33.86882, 151.20929, "Australia/Sydney")),
                              now.Add(-std::chrono::seconds(30)),
                              {.TemperatureC = -89.5,
                               .PrecipMM = 1999.9,
                               .PrevDayPrecipMM = 12.25,
                               .PrevDayPrecipKnown = true,
                               .WeatherCode = 99}};
  // Both coordinates round to zero at four decimals, one from the negative side, so the key must
  // survive the trip through text whatever sign the zero carries.
  cache.Failure =
      CachedFailure{CityKey::Of(place(0.00001, -0.00004)), now.Add(-std::chrono::seconds(5))};
  std::string text = EncodeWeatherCache(cache);
  EXPECT_NE(text.find("\"latitude\": -33.8688"), std::string::npos) << text;
  WeatherCache back = DecodeWeatherCache(text, now);
  // Stops the test here if either entry is lost, since the lines below dereference both.
  ASSERT_TRUE(back.Answer && back.Failure);
  EXPECT_EQ(back.Answer->City, cache.Answer->City);
  EXPECT_EQ(back.Answer->Conditions.PrevDayPrecipMM, 12.25);
  EXPECT_TRUE(back.Answer->Conditions.PrevDayPrecipKnown);
  EXPECT_EQ(back.Answer->Conditions.WeatherCode, 99);
  EXPECT_EQ(back.Failure->City, cache.Failure->City);
  // 0 and 0.00001 give the same key, and the failure is five seconds old, well within the minute
  // it holds for.
  EXPECT_TRUE(back.RecentFailure(place(0, -0.00004), now));
}

}  // namespace
}  // namespace vesk::weather
