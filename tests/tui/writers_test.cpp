// One garden, many writers: what another vesk stores while the dashboard is
// open is never written over from the dashboard's memory, and the screen
// catches up with it. "Another vesk" is a connection or a store of its own
// on the same files.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "db/settings.hpp"
#include "db/store.hpp"
#include "tui/change.hpp"
#include "tui/dashboard_fixture.hpp"
#include "tui/plants.hpp"
#include "tui/upkeep.hpp"

namespace vesk::tui {
namespace {

constexpr int64_t kSpiderPlant = 2;  // indoor, every 7 days
constexpr int64_t kBegonia = 5;      // indoor, every 4 days

class WritersTest : public testing::DashboardTest {
 protected:
  void SetUp() override {
    DashboardTest::SetUp();
    // Old enough for every watering the dialogs offer.
    exec("UPDATE plants SET created_at = '2020-01-01T00:00:00Z'");
    exec("DELETE FROM care_log WHERE event_type = 'watered'");
  }

  // The sample garden on screen, Begonia focused.
  Model start() { return focus(loadedModel(), kBegonia); }

  // Another vesk's write that lands after the dashboard's last look, just
  // before its action's transaction: the look itself cannot have seen it.
  void writeUnseen(Model& m, const std::string& sql) {
    exec(sql);
    m.dataVersion = store_->DataVersion().value();
  }

  std::string text(const std::string& column, int64_t id) {
    return queryText("SELECT " + column + " FROM plants WHERE id = " + std::to_string(id));
  }
  int64_t entries() { return count("SELECT COUNT(*) FROM care_log"); }
};

TEST_F(WritersTest, AnActionWritesOnlyWhatItMeansOverAnotherVesksChange) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"water", {"w"}},
      {"postpone", {"s"}},
      {"watered earlier", {"W", "enter"}},
      {"journal", {"n", "enter"}},
      {"marked", {"m", "w"}},
      {"edit of the location only", {"e", "tab", "X", "enter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(freshStore());
    Model m = start();
    writeUnseen(m,
                "UPDATE plants SET name = 'Begonia Rex', consecutive_postpones = 9 WHERE id = 5");
    const int64_t before = entries();
    m = keys(std::move(m), c.keys);
    ASSERT_FALSE(m.err) << m.err.message();
    EXPECT_EQ(text("name", kBegonia), "Begonia Rex");
    EXPECT_GT(entries(), before);
    // Memory follows the store, not the other way round.
    const model::Plant* shown = plantWithID(m, kBegonia);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Name, "Begonia Rex");
  }
}

TEST_F(WritersTest, AnActionOnAPlantChangedElsewhereIsRefusedAndTheGardenReloaded) {
  struct Change {
    const char* name;
    std::string sql;
  };
  const std::vector<Change> changes = {
      {"deleted", "DELETE FROM plants WHERE id = 5"},
      {"another interval", "UPDATE plants SET base_interval_days = 12 WHERE id = 5"},
  };
  const std::vector<std::vector<std::string>> actions = {
      {"w"}, {"s"}, {"d", "y"}, {"e", "enter"}, {"W", "enter"}, {"n", "enter"}, {"m", "w"}};
  for (const Change& change : changes) {
    for (const std::vector<std::string>& action : actions) {
      SCOPED_TRACE(std::string(change.name) + ": " + action.front());
      ASSERT_NO_FATAL_FAILURE(freshStore());
      Model m = start();
      writeUnseen(m, change.sql);
      const std::string stored = queryText(
          "SELECT group_concat(id || name || water_level || base_interval_days) FROM "
          "plants");
      const int64_t before = entries();
      m = keys(std::move(m), action);
      ASSERT_FALSE(m.err) << m.err.message();
      EXPECT_EQ(m.status, "Begonia changed in another vesk; the list is reloaded");
      EXPECT_EQ(m.overlay(), Overlay::None);
      EXPECT_EQ(queryText("SELECT group_concat(id || name || water_level || base_interval_days) "
                          "FROM plants"),
                stored);
      EXPECT_EQ(entries(), before);
      const model::Plant* shown = plantWithID(m, kBegonia);
      if (change.sql.starts_with("DELETE")) {
        EXPECT_EQ(shown, nullptr);
      } else {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->BaseIntervalDays, 12);
      }
    }
  }
}

TEST_F(WritersTest, TheElapsedLossNeverOverwritesANewerRow) {
  model::Time now = model::Time::Now();
  Model m = start();
  m.services.clock = [&now] { return now; };
  // A list read just before another vesk waters Begonia arrives after it,
  // two hours on: its loss is not stored over the watering.
  const std::vector<Msg> loaded = testing::runCommands(loadPlants(store_.get()));
  exec("UPDATE plants SET water_level = 100, last_updated_at = '" +
       now.Add(std::chrono::seconds(1)).FormatRFC3339() + "' WHERE id = 5");
  now = now.Add(std::chrono::hours(2));
  for (const Msg& msg : loaded) m = send(std::move(m), msg).first;
  ASSERT_FALSE(m.err) << m.err.message();
  EXPECT_EQ(text("water_level", kBegonia), "100.0");
  // Every other plant's loss is stored as usual.
  EXPECT_LT(std::stod(text("water_level", kSpiderPlant)), 85.0);

  // The day's tick works the loss out from the row as stored, watering included.
  m = send(std::move(m), dayProgressTickMsg{}).first;
  ASSERT_FALSE(m.err) << m.err.message();
  const double stored = std::stod(text("water_level", kBegonia));
  EXPECT_GT(stored, 95.0);
  EXPECT_LT(stored, 100.0);
  ASSERT_NE(selectedPlant(m), nullptr);
  EXPECT_EQ(selectedPlant(m)->ID, kBegonia);
  EXPECT_DOUBLE_EQ(selectedPlant(m)->WaterLevel, stored);
}

TEST_F(WritersTest, AnotherVesksCommitShowsOnTheNextKeyAndOurOwnDoNot) {
  Model m = start();
  // Our own write is no news.
  m = keys(std::move(m), {"w"});
  m = send(std::move(m), storeWatchTickMsg{}).first;
  EXPECT_EQ(m.status, "Watered: Begonia — tank at 100%");

  // A new plant sorts first; the focus stays on Begonia wherever it moves.
  exec(
      "INSERT INTO plants (name, location, base_interval_days, last_updated_at, created_at) "
      "VALUES ('Fern', 'hall', 5, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')");
  m.lookedForWriters = m.now.Add(-kInputLookGap);  // the key comes a while after the tick
  m = keys(std::move(m), {"x"});
  EXPECT_EQ(m.status, "The garden changed in another vesk; the list is reloaded");
  EXPECT_EQ(m.plants.size(), 10u);
  ASSERT_NE(selectedPlant(m), nullptr);
  EXPECT_EQ(selectedPlant(m)->ID, kBegonia);
  EXPECT_EQ(m.plants.front().Name, "Fern");
}

TEST_F(WritersTest, SettingsAnotherVeskWroteAreTakenAndKeptByOurOwnChanges) {
  Model m = start();
  ASSERT_EQ(m.lang, model::Language::English);
  auto other = db::Store::Open((dir_ / "data.db").string());
  ASSERT_TRUE(other.has_value());
  model::Location berlin{"Berlin", "Berlin", "Germany", 52.52, 13.405, "Europe/Berlin"};
  ASSERT_FALSE((*other)->SetWeatherCity(berlin, ""));
  ASSERT_FALSE((*other)->SetDefaultIntervalDays(11));

  m = keys(std::move(m), {"4"});
  EXPECT_EQ(m.status, "The settings changed in another vesk; they are read again");
  EXPECT_EQ(m.weatherCity.Name, "Berlin");
  EXPECT_EQ(m.defaultIntervalDays, 11);

  // Our own change goes onto the file as it is: Berlin and 11 stay.
  m = keys(std::move(m), {"j", "j", "j", "j", "j", "enter"});  // auto-backup
  db::AppSettings file = store_->LoadSettings().values;
  EXPECT_TRUE(file.AutoBackup);
  EXPECT_EQ(file.WeatherCity.Name, "Berlin");
  EXPECT_EQ(file.DefaultIntervalDays, 11);
  // A late renaming of the city the dashboard had never replaces another's choice.
  model::Location oslo{"Oslo", "", "Norway", 59.9127, 10.7461, ""};
  m.weatherCity = oslo;
  model::Location renamed = oslo;
  renamed.Name = "Осло";
  m = send(std::move(m), weatherCityLocalizedMsg{renamed, {}}).first;
  EXPECT_EQ(store_->LoadSettings().values.WeatherCity.Name, "Berlin");
}

TEST_F(WritersTest, SettersOfTwoProcessesLoseNeitherChange) {
  auto other = db::Store::Open((dir_ / "data.db").string());
  ASSERT_TRUE(other.has_value());
  constexpr int kRounds = 40;
  std::thread cities([&] {
    for (int i = 1; i <= kRounds; ++i) {
      model::Location city{"City" + std::to_string(i), "", "", 10.0 + i, 20.0, ""};
      EXPECT_FALSE((*other)->SetWeatherCity(city, ""));
    }
  });
  for (int i = 1; i <= kRounds; ++i) EXPECT_FALSE(store_->SetWeatherRefreshMinutes(i));
  cities.join();
  db::AppSettings file = store_->LoadSettings().values;
  EXPECT_EQ(file.WeatherCity.Name, "City" + std::to_string(kRounds));
  EXPECT_EQ(file.WeatherRefreshMinutes, kRounds);
}

TEST_F(WritersTest, UndoInAGardenAnImportReplacedIsRefusedNotAnError) {
  Model m = start();
  m = keys(std::move(m), {"n", "enter", "d", "y"});
  ASSERT_EQ(plantWithID(m, kBegonia), nullptr);
  // The import's entries take the ids Begonia's entries had.
  auto other = db::Store::Open((dir_ / "data.db").string());
  ASSERT_TRUE(other.has_value());
  std::vector<db::GardenPlantRow> plants = {{77, "Fern", "hall", 5, false, 50, 0, "normal", "",
                                             "2026-01-01T00:00:00Z", "2026-01-01T00:00:00Z"}};
  std::vector<db::GardenCareLogRow> log;
  for (int64_t id = 1; id <= 60; ++id) log.push_back({id, 77, "note", "x", "2026-01-01T00:00:00Z"});
  ASSERT_FALSE((*other)->ReplaceGarden(plants, log, {7, 22, db::defaultWeatherCity()}));

  m.lookedForWriters = m.now.Add(-kInputLookGap);  // "u" comes a while after the import
  m = keys(std::move(m), {"u"});
  EXPECT_FALSE(m.err) << m.err.message();
  EXPECT_EQ(m.status,
            "Cannot undo deletion of Begonia: the plant changed since (another vesk or a report)");
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 77"), 60);
  EXPECT_EQ(m.plants.size(), 1u);
}

}  // namespace
}  // namespace vesk::tui
