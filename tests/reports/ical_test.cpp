// -ical read back by a real parser (python3-icalendar) and imported by a real
// calendar client (khal), on the sample garden with a few hard names.
#include <sqlite3.h>

#include <map>
#include <nlohmann/json.hpp>

#include "reports/binary.hpp"

namespace vesk::reports {
namespace {

namespace fs = std::filesystem;
using testing::BinaryTest;
using testing::Outcome;
using testing::shell;
using testing::slurp;
using testing::spit;
using Json = nlohmann::json;

const std::string kLongName =
    "Очень длинное название растения, которое никак не поместится в одну строку календаря";

void setName(const std::string& db, int64_t id, const std::string& name) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "UPDATE plants SET name = ? WHERE id = ?", -1, &st, nullptr),
            SQLITE_OK);
  sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(st, 2, id);
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  sqlite3_finalize(st);
  sqlite3_close(h);
}

class ICalTest : public BinaryTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BinaryTest::SetUp());
    if (binary_.empty()) return;
    h_ = home("h");
    ASSERT_EQ(run(h_, {"-status"}).status, 0);
    setName(dataDir(h_) + "/data.db", 1, kLongName);
    setName(dataDir(h_) + "/data.db", 2, "Spider\x1b[2J\xff");
  }

  // The feed as python3-icalendar reads it; the reader fails on broken lines.
  Json readFeed(const std::string& path) {
    Outcome r = shell("/usr/bin/python3 " + std::string(VESK_SOURCE_DIR) +
                      "/tests/reports/read_feed.py " + path);
    EXPECT_EQ(r.status, 0) << r.out;
    return r.status == 0 ? Json::parse(r.out) : Json();
  }

  std::string h_;
};

TEST_F(ICalTest, OneEventPerPlantOnItsWateringDayWithStableUIDs) {
  Outcome first = run(h_, {"-ical"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  Outcome json = run(h_, {"-json"});
  ASSERT_EQ(json.status, 0);
  spit(root_ + "/feed.ics", first.out);
  Json feed = readFeed(root_ + "/feed.ics");
  ASSERT_TRUE(feed.is_object());
  EXPECT_EQ(feed["version"], "2.0");
  EXPECT_GT(feed["folded"].get<int>(), 0);  // the long name did not fit one line

  const std::string today = shell("TZ=Europe/Moscow date +%F").out.substr(0, 10);
  std::map<std::string, Json> events;
  for (const Json& e : feed["events"]) events[e["uid"].get<std::string>()] = e;
  Json plants = Json::parse(json.out);
  ASSERT_EQ(events.size(), plants.size());
  for (const Json& p : plants) {
    std::string day =
        p["needs_watering"].get<bool>() ? today : p["watering_due_date"].get<std::string>();
    std::string compact = day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2);
    std::string uid = "vesk-plant-" + std::to_string(p["id"].get<int>()) + "-" + compact + "@vesk";
    SCOPED_TRACE(uid);
    ASSERT_TRUE(events.contains(uid));
    const Json& e = events[uid];
    EXPECT_EQ(e["date"], day);
    EXPECT_GT(e["end"].get<std::string>(), day);
    EXPECT_EQ(e["alarm_action"], "DISPLAY");
    EXPECT_EQ(e["alarm_seconds"], 9 * 3600);
    EXPECT_NE(e["description"].get<std::string>().find("Water level: "), std::string::npos);
  }
  EXPECT_EQ(events["vesk-plant-8-" + today.substr(0, 4) + today.substr(5, 2) + today.substr(8, 2) +
                   "@vesk"]["summary"],
            "Water Monstera");  // at level 0: today
  bool longSeen = false, hostileSeen = false;
  for (const auto& [uid, e] : events) {
    longSeen = longSeen || e["summary"] == "Water " + kLongName;
    // Escape sequences and stray bytes are replaced, never passed on.
    hostileSeen = hostileSeen || e["summary"] == "Water Spider\xEF\xBF\xBD[2J\xEF\xBF\xBD";
  }
  EXPECT_TRUE(longSeen);
  EXPECT_TRUE(hostileSeen);

  // Another run: new DTSTAMPs, the same events under the same UIDs.
  spit(root_ + "/again.ics", run(h_, {"-ical"}).out);
  Json again = readFeed(root_ + "/again.ics");
  ASSERT_TRUE(again.is_object());
  EXPECT_EQ(again["events"], feed["events"]);
}

TEST_F(ICalTest, KhalImportsTheFeedAndAnUpdateReplacesItsEvents) {
  if (shell("command -v khal").status != 0) GTEST_SKIP() << "khal is not installed";
  spit(root_ + "/feed.ics", run(h_, {"-ical"}).out);
  const std::string k = root_ + "/khal";
  fs::create_directories(k + "/calendar");
  spit(k + "/config",
       "[calendars]\n[[garden]]\npath = " + k +
           "/calendar\ntype = calendar\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\n"
           "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = "
           "%Y-%m-%d %H:%M\n"
           "[default]\ndefault_calendar = garden\n");
  const std::string env = "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 TZ=Europe/Moscow HOME=" + k +
                          " XDG_DATA_HOME=" + k + "/data XDG_CONFIG_HOME=" + k + "/xdg ";
  const std::string khal = env + "khal -c " + k + "/config ";
  for (int round = 0; round < 2; ++round) {
    Outcome imported = shell(khal + "import --batch " + root_ + "/feed.ics 2>&1");
    ASSERT_EQ(imported.status, 0) << imported.out;
  }
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(k + "/calendar"))
    files += entry.path().extension() == ".ics";
  EXPECT_EQ(files, 9u);  // imported twice, stored once

  Outcome listed = shell(khal + "list --format '{start-date} {title}' today 60d 2>&1");
  ASSERT_EQ(listed.status, 0) << listed.out;
  const std::string today = shell("TZ=Europe/Moscow date +%F").out.substr(0, 10);
  EXPECT_NE(listed.out.find(today + " Water Monstera"), std::string::npos) << listed.out;
  for (const char* name : {"Juniper", "Cactus", "Aloe", "Begonia", "Rosemary", "Peace Lily"}) {
    EXPECT_NE(listed.out.find(std::string(" Water ") + name), std::string::npos)
        << name << listed.out;
  }
  EXPECT_NE(listed.out.find(" Water " + kLongName), std::string::npos) << listed.out;
}

TEST_F(ICalTest, CalcurseImportsEveryEventOnItsDay) {
  if (shell("command -v calcurse").status != 0) GTEST_SKIP() << "calcurse is not installed";
  spit(root_ + "/feed.ics", run(h_, {"-ical"}).out);
  const std::string c = root_ + "/calcurse";
  fs::create_directories(c);
  const std::string calcurse = "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 TZ=Europe/Moscow HOME=" + c +
                               " calcurse -D " + c + " ";
  Outcome imported = shell(calcurse + "-i " + root_ + "/feed.ics 2>&1");
  ASSERT_EQ(imported.status, 0) << imported.out;
  EXPECT_NE(imported.out.find("9 events / 0 todos / 0 skipped"), std::string::npos) << imported.out;
  const std::string today = shell("TZ=Europe/Moscow date +%m/%d/%Y").out.substr(0, 10);
  Outcome listed = shell(calcurse + "-Q --filter-type event --from " + today + " --days 60 2>&1");
  ASSERT_EQ(listed.status, 0) << listed.out;
  // The first day listed is today, with the plant at level 0 on it.
  EXPECT_EQ(listed.out.find(today.substr(0, 6) + today.substr(8, 2) + ":\n"), 0u) << listed.out;
  EXPECT_NE(listed.out.find(" * Water Monstera\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(" * Water " + kLongName + "\n"), std::string::npos) << listed.out;
}

}  // namespace
}  // namespace vesk::reports
