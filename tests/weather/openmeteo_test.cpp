/*
 * Exercises the weather client over real local connections, from the request line it sends to the
 * values or error message it returns. Most tests start a fake server, point both endpoints of a
 * service at it with serviceAt, then call SearchCities or Current and inspect the result. Servers
 * that record raw request lines check encoding and prove when nothing was sent, while silent or
 * closed ones provoke timeouts and connection errors. Date-dependent tests also pin the clock and
 * the process-wide local zone.
 */
#include "weather/openmeteo.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stop_token>
#include <thread>

#include "weather/servers.hpp"

namespace vesk::weather {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;
using fakes::ClosedPort;
using fakes::FakeWeather;
using fakes::RawServer;
using fakes::SilentServer;

// A proxy from the developer's shell must not swallow requests to 127.0.0.1.
const bool kNoProxy = [] {
  // Runs during static initialization, before main starts any test or thread, so the environment
  // is not changed while another thread reads it. Both spellings are set because programs differ
  // in which one they read, and the final 1 overwrites an existing value.
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  return true;
}();

const Location kMoscow{"Moscow", "Moscow", "Russia", 55.7558, 37.6173, "Europe/Moscow"};

// One address serves both endpoints, so a fake server tells searches from forecasts by path.
// Leaving out now passes on an empty function; tests whose outcome depends on the date supply
// pinnedNow.
OpenMeteoService serviceAt(const std::string& url,
                           std::chrono::milliseconds timeout = ClientTimeout,
                           std::function<model::Time()> now = {}) {
  OpenMeteoOptions options;
  options.GeocodingURL = url;
  options.ForecastURL = url;
  options.Timeout = timeout;
  options.Now = std::move(now);
  return OpenMeteoService(std::move(options));
}

// These are the values a caller gets when it falls back with value_or(Conditions{}). The known
// flag matters most, since a zero total alone could also mean a dry day.
void expectZero(const Conditions& c) {
  EXPECT_EQ(c.TemperatureC, 0);
  EXPECT_EQ(c.PrecipMM, 0);
  EXPECT_EQ(c.PrevDayPrecipMM, 0);
  EXPECT_FALSE(c.PrevDayPrecipKnown);
  EXPECT_EQ(c.WeatherCode, 0);
}

// A forecast answered with `body` fails with an error naming `why`, and
// leaves no conditions behind.
void expectForecastRefused(const char* body, const char* why) {
  FakeWeather server(200, body);
  auto got = serviceAt(server.URL()).Current({}, DeadlineIn(5s), kMoscow);
  EXPECT_FALSE(got.has_value()) << body;
  EXPECT_THAT(got.error().message(), HasSubstr(why)) << body;
  expectZero(got.value_or(Conditions{}));
}

// ---- requests on the wire

TEST(OpenMeteoRequest, SearchQueryIsSortedAndFormEncoded) {
  // The raw server keeps the request lines as sent, which lets the test compare escaping and
  // parameter order, details that a parsed request would hide.
  RawServer server(fakes::httpReply("HTTP/1.1 200 OK", R"({"results":[]})"));
  // A trailing slash on the configured address must not double the path's.
  OpenMeteoService svc = serviceAt(server.URL() + "/");
  struct Case {
    std::string query, language;
    int count;
    std::string target;
  };
  // The rows also cover normalizing. Counts of 0 and -3 become 8 and 500 is cut to 100; an empty
  // language becomes en and RU is lowercased. Surrounding whitespace is trimmed, including the
  // no-break space, while an inner space becomes a plus sign.
  const std::vector<Case> cases = {
      {"Moscow", "ru", 8, "/v1/search?count=8&format=json&language=ru&name=Moscow"},
      {"  New York  ", "", 0, "/v1/search?count=8&format=json&language=en&name=New+York"},
      {"Москва", "RU", 500,
       "/v1/search?count=100&format=json&language=ru&name=%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0"},
      {"Я", "en", 10, "/v1/search?count=10&format=json&language=en&name=%D0%AF"},
      {"\u00a0Oslo\t", "nb", 1, "/v1/search?count=1&format=json&language=nb&name=Oslo"},
      {"St. Louis/Mo,~a&b=c", "en", -3,
       "/v1/search?count=8&format=json&language=en&name=St.+Louis%2FMo%2C~a%26b%3Dc"},
  };
  for (const auto& c : cases) {
    auto got = svc.SearchCities({}, DeadlineIn(5s), c.query, c.language, c.count);
    // The streamed text is evaluated only when the assertion fails, so error() is not touched on a
    // successful result.
    ASSERT_TRUE(got.has_value()) << c.query << ": " << got.error().message();
    EXPECT_THAT(*got, IsEmpty());
  }
  // All calls share one server, so its record must hold the lines in call order with no extra or
  // repeated request.
  std::vector<std::string> want;
  for (const auto& c : cases) want.push_back("GET " + c.target + " HTTP/1.1");
  EXPECT_EQ(server.RequestLines(), want);
}

TEST(OpenMeteoRequest, QueriesShorterThanTwoBytesSendNothing) {
  RawServer server(fakes::httpReply("HTTP/1.1 200 OK", R"({"results":[]})"));
  OpenMeteoService svc = serviceAt(server.URL());
  // Length is measured in bytes after trimming. The last query is six bytes as written, but its
  // no-break and ideographic spaces are stripped, leaving the single byte z. A lone two-byte
  // Cyrillic letter is long enough, as the encoding test above shows.
  for (const char* query : {"", "a", "   ", " b ", "\u00a0z\u3000"}) {
    auto got = svc.SearchCities({}, DeadlineIn(5s), query, "en", 8);
    // A query that is too short is a success with an empty list, not an error.
    EXPECT_TRUE(got.has_value()) << query;
    EXPECT_THAT(*got, IsEmpty());
  }
  EXPECT_THAT(server.RequestLines(), IsEmpty());
}

TEST(OpenMeteoRequest, ForecastQueryCarriesFourDecimalCoordinatesAndZone) {
  RawServer server(fakes::httpReply("HTTP/1.1 200 OK", "{}"));
  OpenMeteoService svc = serviceAt(server.URL());
  // The parameters are sorted by key, so everything up to forecast_days is the same for each place
  // and the variable part starts at latitude. One past day plus one forecast day asks for
  // yesterday and today.
  const std::string fixed =
      "current=temperature_2m%2Cprecipitation%2Cweather_code&daily=precipitation_sum&forecast_"
      "days=1&";
  struct Case {
    Location loc;
    std::string coordsAndZone;
  };
  // Coordinates are rounded to four decimals and padded: 55.75583 becomes 55.7558 and 0 becomes
  // 0.0000. An empty zone is sent as auto.
  const Case cases[] = {
      {kMoscow, "latitude=55.7558&longitude=37.6173&past_days=1&timezone=Europe%2FMoscow"},
      {{"", "", "", 55.75583, 0, ""},
       "latitude=55.7558&longitude=0.0000&past_days=1&timezone=auto"},
      {{"", "", "", -33.8688, 151.20732, "Australia/Sydney"},
       "latitude=-33.8688&longitude=151.2073&past_days=1&timezone=Australia%2FSydney"},
  };
  std::vector<std::string> want;
  for (const auto& c : cases) {
    auto got = svc.Current({}, DeadlineIn(5s), c.loc);
    ASSERT_TRUE(got.has_value()) << got.error().message();
    want.push_back("GET /v1/forecast?" + fixed + c.coordsAndZone + " HTTP/1.1");
  }
  EXPECT_EQ(server.RequestLines(), want);
}

// ---- answers

TEST(OpenMeteoAnswer, SearchReturnsResultsInServiceOrderIgnoringUnknownKeys) {
  // The second entry mixes null and absent fields to show that neither spoils the list. Its null
  // latitude reads as 0, and its null region is left out of the display name.
  FakeWeather server(200, R"({"results":[
      {"id":524901,"name":"Москва","latitude":55.75222,"longitude":37.61556,"elevation":144,
       "country_code":"RU","admin1":"Москва","country":"Россия","timezone":"Europe/Moscow",
       "postcodes":["101000"]},
      {"name":"Moskva","latitude":null,"longitude":-1.5,"admin1":null,"country":"Kosovo"}],
      "generationtime_ms":0.5})");
  auto got = serviceAt(server.URL()).SearchCities({}, DeadlineIn(5s), "Москва", "ru", 8);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].DisplayName(), "Москва, Москва, Россия");
  EXPECT_DOUBLE_EQ((*got)[0].Latitude, 55.75222);
  EXPECT_DOUBLE_EQ((*got)[0].Longitude, 37.61556);
  EXPECT_EQ((*got)[0].Timezone, "Europe/Moscow");
  EXPECT_EQ((*got)[1].DisplayName(), "Moskva, Kosovo");
  EXPECT_EQ((*got)[1].Latitude, 0);
  EXPECT_EQ((*got)[1].Longitude, -1.5);
  EXPECT_EQ((*got)[1].Timezone, "");
}

TEST(OpenMeteoAnswer, SearchWithoutResultsIsAnEmptyList) {
  // An absent list and a null one both mean no matches. An object in its place is a decode error,
  // covered with the malformed search bodies.
  for (const char* body : {R"({"generationtime_ms":0.3})", R"({"results":null})"}) {
    FakeWeather server(200, body);
    auto got = serviceAt(server.URL()).SearchCities({}, DeadlineIn(5s), "Zzyzx", "en", 8);
    ASSERT_TRUE(got.has_value()) << body << ": " << got.error().message();
    EXPECT_THAT(*got, IsEmpty());
  }
}

TEST(OpenMeteoAnswer, PlaceNamesLoseControlCharacters) {
  // The escapes sit in a raw string, so the JSON decoder is what turns them into ESC, the C1
  // control U+009B and BEL. Stripping therefore has to happen after decoding. Only the control
  // characters go; the printable [2J stays.
  FakeWeather server(200,
                     R"({"results":[{"name":"Evil\u001b[2J\u009bTown","country":"X\u0007"}]})");
  auto got = serviceAt(server.URL()).SearchCities({}, DeadlineIn(5s), "Evil", "en", 8);
  ASSERT_TRUE(got.has_value()) << got.error().message();
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].DisplayName(), "Evil[2JTown, X");
}

// Replaces the process-wide local zone for the length of a test and puts it back afterwards, so
// later tests do not inherit Berlin.
class ForecastAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = model::Zone::Local();
    model::Zone::SetLocal(model::Zone::Load("Europe/Berlin").value());
  }
  void TearDown() override { model::Zone::SetLocal(saved_); }

  // 21:30 on 10 March in Berlin; 05:30 on 11 March in Tokyo.
  static model::Time pinnedNow() {
    // The instant is given in UTC, so it does not move with the local zone. The function is static
    // and can be handed over as the service's clock without tying it to a fixture object.
    return model::Time::Date(2024, 3, 10, 20, 30, 0, 0, model::Zone::UTC());
  }

 private:
  model::Zone saved_;
};

TEST_F(ForecastAnswer, YesterdayIsTakenInTheLocationsZone) {
  // Declared before the server, so it outlives the handler that writes to it by reference. The
  // test reads it after Current has returned, when the answer has already been sent.
  std::string sentZone;
  FakeWeather server([&](const httplib::Request& req, httplib::Response& res) {
    sentZone = req.get_param_value("timezone");
    res.set_content(R"({"latitude":35.7,"current_units":{"temperature_2m":"°C"},
        "current":{"time":"2024-03-11T05:30","temperature_2m":12.5,"precipitation":0.3,
                   "weather_code":61,"interval":900},
        "daily":{"time":["2024-03-10","2024-03-11"],"precipitation_sum":[3.2,0.4]}})",
                    "application/json");
  });
  OpenMeteoService svc = serviceAt(server.URL(), ClientTimeout, pinnedNow);

  auto got = svc.Current({}, DeadlineIn(5s), {"Tokyo", "", "Japan", 35.69, 139.69, "Asia/Tokyo"});
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(sentZone, "Asia/Tokyo");
  EXPECT_DOUBLE_EQ(got->TemperatureC, 12.5);
  EXPECT_DOUBLE_EQ(got->PrecipMM, 0.3);
  EXPECT_EQ(got->WeatherCode, 61);
  // At the pinned instant Tokyo is on 11 March, so yesterday is 10 March, index 0 of the daily
  // arrays, giving 3.2. Using Berlin's date would look for 9 March and find nothing.
  EXPECT_TRUE(got->PrevDayPrecipKnown);
  EXPECT_DOUBLE_EQ(got->PrevDayPrecipMM, 3.2);

  // Without a zone the service is asked for "auto", but yesterday is the
  // machine's: 9 March in Berlin, which the answer does not hold.
  got = svc.Current({}, DeadlineIn(5s), {"Tokyo", "", "Japan", 35.69, 139.69, ""});
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(sentZone, "auto");
  EXPECT_DOUBLE_EQ(got->TemperatureC, 12.5);
  EXPECT_FALSE(got->PrevDayPrecipKnown);
  EXPECT_EQ(got->PrevDayPrecipMM, 0);
}

TEST_F(ForecastAnswer, NullAndMissingNumbersReadAsZero) {
  const Location tokyo{"Tokyo", "", "", 35.69, 139.69, "Asia/Tokyo"};
  struct Case {
    const char* body;
    bool known;
  };
  // A null total for a matching date still counts as known, with 0 mm, because the date was found.
  // With no daily data there is no date to match, so the flag is false although the amount is also
  // 0.
  const Case cases[] = {
      {R"({"current":{"temperature_2m":null,"precipitation":null,"weather_code":null},
           "daily":{"time":["2024-03-10"],"precipitation_sum":[null]}})",
       true},
      {R"({"current":null,"daily":null})", false},
      {"{}", false},
  };
  for (const auto& c : cases) {
    FakeWeather server(200, c.body);
    auto got = serviceAt(server.URL(), ClientTimeout, pinnedNow).Current({}, DeadlineIn(5s), tokyo);
    ASSERT_TRUE(got.has_value()) << c.body << ": " << got.error().message();
    EXPECT_EQ(got->TemperatureC, 0);
    EXPECT_EQ(got->PrecipMM, 0);
    EXPECT_EQ(got->WeatherCode, 0);
    EXPECT_EQ(got->PrevDayPrecipKnown, c.known) << c.body;
    EXPECT_EQ(got->PrevDayPrecipMM, 0);
  }
}

// ---- failures

TEST(OpenMeteoFailure, NonOkStatusNamesTheStatusLine) {
  {
    // The JSON reason in the body does not reach the message, which is built from the endpoint's
    // name and the status line.
    FakeWeather server(429, R"({"error":true,"reason":"Too many"})");
    auto got = serviceAt(server.URL()).SearchCities({}, DeadlineIn(5s), "Moscow", "en", 8);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), "geocoding request failed: 429 Too Many Requests");
    EXPECT_THAT(got.value_or(std::vector<Location>{}), IsEmpty());
  }
  {
    FakeWeather server(503, "down for maintenance");
    auto got = serviceAt(server.URL()).Current({}, DeadlineIn(5s), kMoscow);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().message(), "forecast request failed: 503 Service Unavailable");
    expectZero(got.value_or(Conditions{}));
  }
}

TEST(OpenMeteoFailure, StatusLineUsesServerPhraseElseStandardOne) {
  struct Case {
    std::string statusLine, want;
  };
  // An absent or blank phrase is replaced by the standard one. 599 has none, so the message ends
  // at the number without a trailing space. 201 is refused as well: a success code other than 200
  // is not accepted.
  const Case cases[] = {
      {"HTTP/1.1 503 Closed For Lunch", "forecast request failed: 503 Closed For Lunch"},
      {"HTTP/1.1 429", "forecast request failed: 429 Too Many Requests"},
      {"HTTP/1.1 502 ", "forecast request failed: 502 Bad Gateway"},
      {"HTTP/1.1 599", "forecast request failed: 599"},
      // A phrase meant to drive the terminal arrives defused.
      {"HTTP/1.1 500 \x1b]0;owned\x07 oops", "forecast request failed: 500 ]0;owned oops"},
      {"HTTP/1.1 201 Created", "forecast request failed: 201 Created"},
  };
  for (const auto& c : cases) {
    // The body is a valid forecast, so the refusal can come only from the status, and its 20
    // degrees must not leak into the result.
    RawServer server(fakes::httpReply(c.statusLine, R"({"current":{"temperature_2m":20}})"));
    auto got = serviceAt(server.URL()).Current({}, DeadlineIn(5s), kMoscow);
    ASSERT_FALSE(got.has_value()) << c.statusLine;
    EXPECT_EQ(got.error().message(), c.want);
    expectZero(got.value_or(Conditions{}));
  }
}

TEST(OpenMeteoFailure, ErrorStatusWinsOverAnOversizedErrorPage) {
  // The page is three times the size limit. If the limit were reported first, the user would see a
  // size error instead of the server's own failure.
  FakeWeather server(500, std::string(3 * MaxResponseBytes, 'x'));
  auto got = serviceAt(server.URL()).Current({}, DeadlineIn(5s), kMoscow);
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().message(), "forecast request failed: 500 Internal Server Error");
}

TEST(OpenMeteoFailure, MalformedForecastBodiesAreErrors) {
  // Null is accepted for a section or a number but not as the whole document. 1e999 does not fit a
  // double and so fails in decoding, unlike 1e300, which fits and is refused later by the range
  // check. The last body is an ordinary literal because it needs real bytes that are not valid
  // UTF-8.
  const char* bodies[] = {
      "",
      "not json",
      R"({"current":{"temperature_2m":)",
      "[]",
      "null",
      R"({"current":[]})",
      R"({"current":{"temperature_2m":"warm"}})",
      R"({"current":{"temperature_2m":20,"weather_code":1.5}})",
      R"({"current":{"temperature_2m":20,"weather_code":1e12}})",
      R"({"current":{"temperature_2m":1e999}})",
      R"({"daily":{"time":"2024-03-10","precipitation_sum":[1]}})",
      R"({"daily":{"time":[20240310],"precipitation_sum":[1]}})",
      R"({"daily":{"time":["2024-03-10"],"precipitation_sum":["3.2"]}})",
      "{\"current\":{\"temperature_2m\":20},\"daily\":{\"time\":[\"\xff\xfe\"]}}",
  };
  for (const char* body : bodies) expectForecastRefused(body, "decode forecast response");
}

// Numbers no weather has: the answer counts as failed, so the callers fall
// back as for any other failure. The extremes themselves are believed.
TEST(OpenMeteoFailure, AbsurdValuesAreFailedAnswers) {
  // The values lie just past the limits or far beyond them; for example -90.5 fails where -90
  // passes. No clock is pinned, so the daily totals must be refused without relying on 2024-03-09
  // being yesterday.
  const char* forecasts[] = {
      R"({"current":{"temperature_2m":1e300}})",
      R"({"current":{"temperature_2m":-90.5}})",
      R"({"current":{"temperature_2m":60.01}})",
      R"({"current":{"temperature_2m":20,"precipitation":-0.1}})",
      R"({"current":{"temperature_2m":20,"precipitation":2000.5}})",
      R"({"current":{"temperature_2m":20,"weather_code":100}})",
      R"({"current":{"temperature_2m":20,"weather_code":-1}})",
      R"({"current":{"temperature_2m":20},"daily":{"time":["2024-03-09"],"precipitation_sum":[1e300]}})",
      R"({"current":{"temperature_2m":20},"daily":{"time":["2024-03-09"],"precipitation_sum":[-5]}})",
  };
  for (const char* body : forecasts) expectForecastRefused(body, "is outside");
  // Coordinates are checked the same way, and one impossible entry fails the whole search instead
  // of being dropped from the list.
  const char* searches[] = {
      R"({"results":[{"name":"Nowhere","latitude":90.5,"longitude":0}]})",
      R"({"results":[{"name":"Nowhere","latitude":0,"longitude":-1e300}]})",
  };
  for (const char* body : searches) {
    FakeWeather server(200, body);
    auto got = serviceAt(server.URL()).SearchCities({}, DeadlineIn(5s), "Nowhere", "en", 8);
    EXPECT_FALSE(got.has_value()) << body;
    EXPECT_THAT(got.error().message(), HasSubstr("is outside")) << body;
  }

  FakeWeather extremes(200,
                       R"({"current":{"temperature_2m":-90,"precipitation":2000,"weather_code":99},
      "daily":{"time":["2024-03-09"],"precipitation_sum":[2000]}})");
  auto got = serviceAt(extremes.URL()).Current({}, DeadlineIn(5s), kMoscow);
  // Success here also vouches for both precipitation values of 2000, since one value outside its
  // range would fail the entire answer.
  ASSERT_TRUE(got.has_value()) << got.error().message();
  EXPECT_EQ(got->TemperatureC, -90);
  EXPECT_EQ(got->WeatherCode, 99);
}

TEST(OpenMeteoFailure, MalformedSearchBodiesAreErrors) {
  // An entry must be an object, so a null entry is refused even though null fields inside an entry
  // are accepted. Wrongly typed fields are not converted: the string "59.9" is no latitude.
  const char* bodies[] = {
      "<html>busy</html>",
      R"({"results":{}})",
      R"({"results":[1]})",
      R"({"results":[null]})",
      R"({"results":[{"name":5}]})",
      R"({"results":[{"name":"Oslo","latitude":"59.9"}]})",
      R"({"results":[{"name":"Oslo","timezone":true}]})",
  };
  for (const char* body : bodies) {
    FakeWeather server(200, body);
    auto got = serviceAt(server.URL()).SearchCities({}, DeadlineIn(5s), "Oslo", "en", 8);
    EXPECT_FALSE(got.has_value()) << body;
    EXPECT_THAT(got.error().message(), HasSubstr("decode geocoding response")) << body;
    EXPECT_THAT(got.value_or(std::vector<Location>{}), IsEmpty());
  }
}

TEST(OpenMeteoFailure, BodiesAreLimitedToOneMebibyte) {
  const std::string json = R"({"results":[]})";
  {
    // Trailing spaces are legal JSON, so padding changes the size and nothing else. This body is
    // exactly MaxResponseBytes long and passes; the next one is a single byte longer and fails.
    FakeWeather server(200, json + std::string(MaxResponseBytes - json.size(), ' '));
    auto got = serviceAt(server.URL()).SearchCities({}, DeadlineIn(5s), "Oslo", "en", 8);
    EXPECT_TRUE(got.has_value()) << got.error().message();
  }
  {
    FakeWeather server(200, json + std::string(MaxResponseBytes - json.size() + 1, ' '));
    auto got = serviceAt(server.URL()).SearchCities({}, DeadlineIn(5s), "Oslo", "en", 8);
    ASSERT_FALSE(got.has_value());
    EXPECT_THAT(got.error().message(), HasSubstr("exceeds"));
  }
}

TEST(OpenMeteoFailure, RefusedConnectionIsAnError) {
  ClosedPort port;
  auto got = serviceAt(port.URL()).Current({}, DeadlineIn(5s), kMoscow);
  ASSERT_FALSE(got.has_value());
  // There is no status line to quote when the connection fails, so the request path in the message
  // shows which endpoint was being called.
  EXPECT_THAT(got.error().message(), HasSubstr("/v1/forecast"));
  expectZero(got.value_or(Conditions{}));
  auto found = serviceAt(port.URL()).SearchCities({}, DeadlineIn(5s), "Oslo", "en", 8);
  EXPECT_FALSE(found.has_value());
}

TEST(OpenMeteoFailure, SilentServerIsCutByTheCallersDeadline) {
  SilentServer server;
  // 300 ms has to be shorter than the client's default timeout, or the other limit would fire
  // first with a different message.
  auto got = serviceAt(server.URL()).Current({}, DeadlineIn(300ms), kMoscow);
  ASSERT_FALSE(got.has_value());
  EXPECT_THAT(got.error().message(), HasSubstr("deadline exceeded"));
  expectZero(got.value_or(Conditions{}));
}

TEST(OpenMeteoFailure, SilentServerIsCutByTheClientsOwnTimeout) {
  SilentServer server;
  // NoDeadline leaves the client's own timeout as the limit that ends the call. Its message states
  // the configured time, which tells it apart from an expired caller deadline.
  auto got = serviceAt(server.URL(), 300ms).SearchCities({}, NoDeadline, "Oslo", "en", 8);
  ASSERT_FALSE(got.has_value());
  EXPECT_THAT(got.error().message(), HasSubstr("no complete answer within 300 ms"));
}

TEST(OpenMeteoFailure, CancelFromAnotherThreadEndsTheTransfer) {
  SilentServer server;
  std::stop_source source;
  std::thread canceller([&source] {
    // The pause gives the transfer time to get under way, so the stop request has to interrupt a
    // wait already in progress.
    std::this_thread::sleep_for(100ms);
    source.request_stop();
  });
  auto got = serviceAt(server.URL()).Current(source.get_token(), NoDeadline, kMoscow);
  // Joined before the first ASSERT, which returns from the test on failure. Destroying a thread
  // that is still joinable would terminate the whole test program.
  canceller.join();
  ASSERT_FALSE(got.has_value());
  EXPECT_THAT(got.error().message(), HasSubstr("cancelled"));
  expectZero(got.value_or(Conditions{}));
}

TEST(OpenMeteoFailure, StoppedOrExpiredRequestSendsNothing) {
  RawServer server(fakes::httpReply("HTTP/1.1 200 OK", "{}"));
  std::stop_source cancelled;
  cancelled.request_stop();
  auto got = serviceAt(server.URL()).Current(cancelled.get_token(), NoDeadline, kMoscow);
  EXPECT_THAT(got.error().message(), HasSubstr("cancelled"));
  // A negative duration puts the deadline in the past before the call begins.
  auto expired = serviceAt(server.URL()).Current({}, DeadlineIn(-1s), kMoscow);
  EXPECT_THAT(expired.error().message(), HasSubstr("deadline exceeded"));
  // The server would have answered both calls, so an empty record shows that the stop token and
  // the deadline are checked before anything is sent.
  EXPECT_THAT(server.RequestLines(), IsEmpty());
}

// ---- sharing

TEST(OpenMeteoService, OneServiceServesSeveralThreadsAtOnce) {
  // The handler echoes the caller's own name or latitude. An answer delivered to the wrong thread
  // would therefore carry another thread's value and be noticed.
  FakeWeather server([](const httplib::Request& req, httplib::Response& res) {
    if (req.path == "/v1/search") {
      res.set_content(R"({"results":[{"name":")" + req.get_param_value("name") + R"("}]})",
                      "application/json");
    } else {
      res.set_content(R"({"current":{"temperature_2m":)" + req.get_param_value("latitude") + "}}",
                      "application/json");
    }
  });
  std::shared_ptr<Service> svc = NewOpenMeteo(server.URL(), server.URL());
  constexpr int kThreads = 6, kRounds = 5;
  // Atomic because all the threads increment it; a plain int would be a data race and could lose
  // counts.
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop changes it while threads start. The rest is captured by
    // reference, which holds because the threads are joined before those objects go out of scope.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        Location loc{"", "", "", 10.0 + t, 0, ""};
        auto cur = svc->Current({}, DeadlineIn(5s), loc);
        auto found = svc->SearchCities({}, DeadlineIn(5s), "city" + std::to_string(t), "en", 8);
        // Exact comparison works here: latitudes 10 to 15 are whole numbers, so sending them with
        // four decimals and parsing them back loses nothing.
        if (cur.has_value() && cur->TemperatureC == 10.0 + t && found.has_value() &&
            found->size() == 1 && (*found)[0].Name == "city" + std::to_string(t)) {
          ++good;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  // 6 threads with 5 rounds must give 30; a round counts only if both its forecast and its search
  // came back right.
  EXPECT_EQ(good.load(), kThreads * kRounds);
}

}  // namespace
}  // namespace vesk::weather
