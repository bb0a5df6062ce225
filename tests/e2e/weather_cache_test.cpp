// The dashboard shares its weather answers with the reports run beside it.

#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.hpp"

namespace vesk::e2e {
namespace {

TEST(DashboardWeatherCache, AnswerIsSharedWithReportsRunBesideIt) {
  Session s;
  s.Weather().SetForecast(12.5, 3);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.WaitFor("Moscow: 12.5°C"));
  const fs::path cache = s.Home() / ".cache" / "vesk" / "weather-cache.json";
  ASSERT_TRUE(s.WaitUntil([&] {
    return readFile(cache).find("\"temperature_c\": 12.5") != std::string::npos;
  })) << readFile(cache);
  const int asked = s.Weather().Requests("/v1/forecast");

  // A status bar polling next to the dashboard costs no request.
  for (const char* report : {"-summary", "-json", "-status"}) {
    ProcessResult r = s.RunVesk({report});
    EXPECT_EQ(r.status, 0) << r.output;
  }
  EXPECT_EQ(s.Weather().Requests("/v1/forecast"), asked);

  s.Key("q");
  EXPECT_EQ(s.WaitForExit(), 0);
}

}  // namespace
}  // namespace vesk::e2e
