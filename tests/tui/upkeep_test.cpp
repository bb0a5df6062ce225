// Weather and daily upkeep: the rain day key, the rain adjustment stored all
// or nothing, nonsense weather answers, choosing a city.
#include "tui/upkeep.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "dashboard_fixture.hpp"
#include "db/sqlite.hpp"

namespace vesk::tui {
namespace {

using testing::DashboardTest;
using testing::find;
using testing::runCommands;

TEST(WeatherDayKey, DatedInTheCitysZoneElseLocally) {
  // 01:30 on 14 December in Moscow is still the 13th in UTC.
  const model::Time now = model::Time::Date(2026, 12, 13, 22, 30, 0, 0, model::Zone::UTC());
  struct Case {
    model::Location city;
    std::string key;
  } cases[] = {
      {{"Moscow", "", "", 55.75222, 37.61556, "Europe/Moscow"}, "2026-12-14|moscow|55.752,37.616"},
      {{"МОСКВА", "", "", 55.75222, 37.61556, "Europe/Moscow"}, "2026-12-14|москва|55.752,37.616"},
      {{"", "", "", 0, 0, "Europe/Moscow"}, "2026-12-14|default|0.000,0.000"},
      {{"Nowhere", "", "", -1.5, 2, "Mars/Olympus_Mons"},
       now.Local().DateString() + "|nowhere|-1.500,2.000"},
      {{"Oslo", "", "", 59.9127, 10.7461, ""}, now.Local().DateString() + "|oslo|59.913,10.746"},
  };
  for (const Case& c : cases) EXPECT_EQ(weatherDayKey(c.city, now), c.key) << c.city.Name;

  // Coordinates that are not numbers still make a key, without a crash.
  model::Location broken{"X", "", "", std::nan(""), 0, ""};
  EXPECT_FALSE(weatherDayKey(broken, now).empty());
}

class UpkeepTest : public DashboardTest {
 protected:
  // A July noon: light rain shifts an outdoor plant by 16 hours.
  const model::Time noon = model::Time::Date(2026, 7, 15, 12, 0, 0, 0, model::Zone::Local());

  // Two outdoor plants and one indoor one, at 40 %, interval 7.
  Model gardenModel(std::initializer_list<bool> outdoor = {true, true, false}) {
    removeSamplePlants();
    int i = 0;
    for (bool out : outdoor) {
      model::Plant p;
      p.Name = "P" + std::to_string(++i);
      p.Location = "garden";
      p.BaseIntervalDays = 7;
      p.IsOutdoor = out;
      p.WaterLevel = 40;
      p.State = model::PlantState::Normal;
      p.LastUpdatedAt = noon;
      EXPECT_FALSE(store_->SavePlant(p));
    }
    Model m = newModel("Oslo");
    setClock(m, noon);
    m.plants = store_->ListPlants().value();
    m.status = "before";
    return m;
  }

  static void setClock(Model& m, model::Time t) {
    m.services.clock = [t] { return t; };
    m.now = t;
  }

  static weatherLoadedMsg rain(const Model& m, double prevDayMM, bool known = true,
                               double nowMM = 0, double tempC = 15) {
    return weatherLoadedMsg{m.weatherCity, {tempC, nowMM, prevDayMM, known, 61}, {}};
  }

  // Sorted: entries of one second have no order of their own.
  std::vector<std::string> weatherEntries() {
    std::vector<std::string> out;
    // Held first: value() of a temporary would dangle in the loop.
    const auto log = store_->AllCareLog(200);
    for (const auto& e : log.value()) {
      if (e.EventType == "weather") out.push_back(e.PlantName + ": " + e.Message);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  static std::vector<double> levels(const std::vector<model::Plant>& plants) {
    std::vector<double> out;
    for (const auto& p : plants) out.push_back(p.WaterLevel);
    return out;
  }

  std::string storedKey() { return store_->LoadSettings().values.WeatherPrecipAppliedDay; }

  // In list order, as the model holds them.
  std::vector<double> storedLevels() { return levels(store_->ListPlants().value()); }
};

TEST_F(UpkeepTest, RainWatersOutdoorPlantsOncePerDayKey) {
  struct Case {
    const char* lang;
    double prevDayMM;
    bool known;
    double nowMM;
    std::string log;
    std::string status;
  } cases[] = {
      {"en", 12, true, 0, "Watered by rain — heavy precipitation (12.0mm)",
       "Weather adjustment applied for 2 outdoor plants (12.0mm)"},
      {"ru", 12, true, 0, "Полит дождём — сильные осадки (12.0мм)",
       "Погодная корректировка применена к 2 уличным растениям (12.0мм)"},
      // Yesterday unknown: today's reading stands in.
      {"en", 12, false, 3, "Postponed due to rain (3.0mm): +8% water, 16.0h shift",
       "Weather adjustment applied for 2 outdoor plants (3.0mm)"},
      {"ru", 0, false, 3, "Перенесён из-за дождя (3.0мм): +8% воды, сдвиг 16.0 ч",
       "Погодная корректировка применена к 2 уличным растениям (3.0мм)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + c.log);
    Model m = gardenModel();
    m.lang = model::ParseLanguage(c.lang);
    auto [wet, cmd] = send(m, rain(m, c.prevDayMM, c.known, c.nowMM));
    ASSERT_FALSE(wet.err) << wet.err.message();
    EXPECT_EQ(wet.status, c.status);
    EXPECT_EQ(weatherEntries(), (std::vector<std::string>{"P1: " + c.log, "P2: " + c.log}));
    const std::string key = weatherDayKey(m.weatherCity, noon);
    EXPECT_EQ(wet.weatherAppliedDayKey, key);
    EXPECT_EQ(storedKey(), key);
    EXPECT_EQ(storedLevels(), levels(wet.plants));
    EXPECT_EQ(wet.plants[0].WaterLevel, 40);  // the indoor plant, listed first
    EXPECT_GT(wet.plants[1].WaterLevel, 40);
    EXPECT_NE(find<careLogLoadedMsg>(runCommands(cmd)), nullptr);

    // A second answer the same day changes nothing.
    wet.status = "kept";
    auto [again, none] = send(wet, rain(wet, c.prevDayMM, c.known, c.nowMM));
    EXPECT_FALSE(none);
    EXPECT_EQ(again.status, "kept");
    EXPECT_EQ(weatherEntries().size(), 2u);

    // The next day (the city has no zone: the local one) it applies again.
    setClock(again, noon.AddDays(1));
    EXPECT_EQ(send(again, rain(again, c.prevDayMM, c.known, c.nowMM)).first.status, c.status);
    EXPECT_EQ(weatherEntries().size(), 4u);
    ASSERT_NO_FATAL_FAILURE(freshStore());
  }
}

TEST_F(UpkeepTest, RainAppliesAgainAfterMidnightInTheCitysZone) {
  Model m = gardenModel();
  m.weatherCity.Timezone = "Asia/Tokyo";
  // 18:00 and 23:59 in Tokyo are one day there; 00:30 is the next.
  const model::Time evening = model::Time::Date(2026, 7, 15, 9, 0, 0, 0, model::Zone::UTC());
  setClock(m, evening);
  m = send(m, rain(m, 12)).first;
  EXPECT_EQ(weatherEntries().size(), 2u);
  setClock(m, evening.Add(std::chrono::minutes(5 * 60 + 59)));
  m = send(m, rain(m, 12)).first;
  EXPECT_EQ(weatherEntries().size(), 2u);
  setClock(m, evening.Add(std::chrono::minutes(6 * 60 + 30)));
  m = send(m, rain(m, 12)).first;
  EXPECT_EQ(weatherEntries().size(), 4u);
  EXPECT_EQ(m.weatherAppliedDayKey.substr(0, 10), "2026-07-16");
}

TEST_F(UpkeepTest, NothingChangedStoresNothing) {
  // All indoor, or rain below the light threshold, or a nonsense reading.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    bool outdoor;
    double mm;
    double tempC;
  } cases[] = {
      {"indoor", false, 12, 15},
      {"drizzle", true, 0.5, 15},
      {"NaN", true, nan, 15},
      {"negative", true, -12, 15},
      {"absurd", true, 1e7, 15},
      {"infinite", true, inf, 15},
      {"NaN temperature", true, 12, nan},
      {"absurd temperature", true, 12, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = gardenModel({c.outdoor, c.outdoor});
    auto [after, cmd] = send(m, rain(m, c.mm, true, 0, c.tempC));
    EXPECT_FALSE(cmd);
    EXPECT_FALSE(after.err);
    EXPECT_EQ(after.status, "before");
    EXPECT_EQ(after.weatherAppliedDayKey, "");
    EXPECT_EQ(storedKey(), "");
    EXPECT_TRUE(weatherEntries().empty());
    EXPECT_EQ(storedLevels(), (std::vector<double>{40, 40}));
    EXPECT_EQ(after.plants[0].WaterLevel, 40);
    ASSERT_NO_FATAL_FAILURE(freshStore());
  }
}

TEST_F(UpkeepTest, AFailedWriteStoresNoneOfTheRain) {
  Model m = gardenModel();
  m.weatherAppliedDayKey = "2026-07-14|oslo|59.913,10.746";
  ASSERT_FALSE(store_->SetWeatherPrecipAppliedDay(m.weatherAppliedDayKey));
  // The second outdoor plant's write fails after the first has gone through.
  ASSERT_FALSE(m.plants[0].IsOutdoor);
  exec("CREATE TRIGGER refuse BEFORE UPDATE ON plants WHEN old.id = " +
       std::to_string(m.plants[2].ID) + " BEGIN SELECT RAISE(ABORT, 'plant is pinned'); END");
  const std::vector<model::Plant> before = m.plants;

  auto [failed, cmd] = send(m, rain(m, 12));
  EXPECT_FALSE(cmd);
  ASSERT_TRUE(failed.err);
  EXPECT_NE(failed.err.message().find("plant is pinned"), std::string::npos)
      << failed.err.message();
  EXPECT_EQ(storedLevels(), (std::vector<double>{40, 40, 40}));
  EXPECT_TRUE(weatherEntries().empty());
  EXPECT_EQ(storedKey(), m.weatherAppliedDayKey);
  EXPECT_EQ(failed.weatherAppliedDayKey, m.weatherAppliedDayKey);
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(failed.plants[i].WaterLevel, before[i].WaterLevel);
    EXPECT_EQ(failed.plants[i].LastUpdatedAt, before[i].LastUpdatedAt);
  }
  EXPECT_EQ(failed.status, "before");

  // Once the write goes through, the rain is applied exactly once.
  exec("DROP TRIGGER refuse");
  failed.err = {};
  Model wet = send(failed, rain(failed, 12)).first;
  ASSERT_FALSE(wet.err) << wet.err.message();
  EXPECT_EQ(weatherEntries().size(), 2u);
}

TEST_F(UpkeepTest, AnUnwritableSettingsFileStoresNoneOfTheRain) {
  Model m = gardenModel();
  std::filesystem::remove(dir_ / "settings.toml");
  std::filesystem::create_directory(dir_ / "settings.toml");
  auto [failed, cmd] = send(m, rain(m, 12));
  EXPECT_FALSE(cmd);
  EXPECT_TRUE(failed.err);
  EXPECT_EQ(storedLevels(), (std::vector<double>{40, 40, 40}));
  EXPECT_TRUE(weatherEntries().empty());
  EXPECT_EQ(failed.plants[0].WaterLevel, 40);
}

TEST_F(UpkeepTest, ChoosingACityClearsTheDayKeyAndFetchesIt) {
  Model m = gardenModel();
  Model wet = send(m, rain(m, 12)).first;
  ASSERT_FALSE(wet.weatherAppliedDayKey.empty());
  const int seq = wet.weatherRefreshSeq;

  model::Location bergen{"Bergen", "Vestland", "Norway", 60.39299, 5.32415, "Europe/Oslo"};
  Cmd cmd = chooseWeatherCity(wet, bergen);
  EXPECT_EQ(wet.weatherCity.Name, "Bergen");
  EXPECT_EQ(wet.weatherAppliedDayKey, "");
  EXPECT_EQ(storedKey(), "");
  EXPECT_EQ(store_->LoadSettings().values.WeatherCity.Name, "Bergen");
  EXPECT_TRUE(wet.weatherLoading);
  EXPECT_EQ(wet.status, "City selected: Bergen, Vestland, Norway");
  EXPECT_EQ(wet.weatherRefreshSeq, seq);  // the loop is not restarted
  const std::vector<Msg> msgs = runCommands(cmd);
  const auto* fetched = find<weatherLoadedMsg>(msgs);
  ASSERT_NE(fetched, nullptr);
  EXPECT_EQ(fetched->loc.Name, "Bergen");

  // The new city's rain applies the same day.
  Model again = send(wet, rain(wet, 12)).first;
  EXPECT_EQ(again.weatherAppliedDayKey, weatherDayKey(bergen, noon));
  EXPECT_EQ(weatherEntries().size(), 4u);

  // A late answer for the city replaced is dropped, failed or not: the new
  // city's request is still loading and its rain stays due.
  Model chosen = wet;
  chooseWeatherCity(chosen, {"Tromsø", "", "", 69.6496, 18.956, "Europe/Oslo"});
  for (const weatherLoadedMsg& late :
       {rain(wet, 12), weatherLoadedMsg{wet.weatherCity, {}, Error::New("timeout")}}) {
    chosen.status = "kept";
    Model after = send(chosen, late).first;
    EXPECT_TRUE(after.weatherLoading);
    EXPECT_EQ(after.weatherAppliedDayKey, "");
    EXPECT_EQ(after.status, "kept");
    EXPECT_EQ(weatherEntries().size(), 4u);
  }

  // A store that cannot take the city: an error, and nothing is fetched.
  std::filesystem::remove(dir_ / "settings.toml");
  std::filesystem::create_directory(dir_ / "settings.toml");
  Model broken = again;
  EXPECT_FALSE(chooseWeatherCity(broken, {"Oslo", "", "", 59.9, 10.7, ""}));
  EXPECT_TRUE(broken.err);
}

TEST_F(UpkeepTest, RenamingTheCityKeepsTodaysRainApplied) {
  Model m = gardenModel();
  Model wet = send(m, rain(m, 12)).first;
  ASSERT_EQ(weatherEntries().size(), 2u);

  weather::Location renamed = wet.weatherCity;
  renamed.Name = "Осло";
  Model ru = send(wet, weatherCityLocalizedMsg{renamed, {}}).first;
  ASSERT_FALSE(ru.err);
  EXPECT_EQ(ru.weatherAppliedDayKey, weatherDayKey(renamed, noon));
  EXPECT_EQ(storedKey(), ru.weatherAppliedDayKey);
  EXPECT_EQ(store_->LoadSettings().values.WeatherCity.Name, "Осло");

  // The same day's answer under the new name waters nothing again, in
  // memory or after a restart from the stored settings.
  EXPECT_EQ(send(ru, rain(ru, 12)).first.plants[1].WaterLevel, ru.plants[1].WaterLevel);
  Model restarted = New({.store = store_.get(), .weather = weather_}, false);
  setClock(restarted, noon);
  restarted.plants = store_->ListPlants().value();
  send(restarted, rain(restarted, 12));
  EXPECT_EQ(weatherEntries().size(), 2u);

  // A key of an earlier day is left as it is: today's rain is still due.
  Model old = gardenModel();
  old.weatherAppliedDayKey = weatherDayKey(old.weatherCity, noon.AddDays(-1));
  EXPECT_EQ(send(old, weatherCityLocalizedMsg{renamed, {}}).first.weatherAppliedDayKey,
            old.weatherAppliedDayKey);
}

TEST_F(UpkeepTest, LocalizedNameWithBrokenCoordinatesIsIgnored) {
  Model m = newModel("Oslo");
  weather::Location renamed = m.weatherCity;
  renamed.Name = "Осло";
  renamed.Latitude = std::nan("");
  EXPECT_EQ(send(m, weatherCityLocalizedMsg{renamed, {}}).first.weatherCity.Name, "Oslo");
  EXPECT_EQ(store_->LoadSettings().values.WeatherCity.Name, "Oslo");
}

}  // namespace
}  // namespace vesk::tui
