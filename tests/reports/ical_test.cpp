// -ical read back by a real parser (python3-icalendar) and imported by a real
// calendar client (khal), on the sample garden with a few hard names.
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>

#include "model/time.hpp"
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

// A plant's last_updated_at as stored, in UTC as the feed's reader writes it.
std::string storedStampUTC(const std::string& db, int64_t id) {
  sqlite3* h = nullptr;
  std::string text;
  if (sqlite3_open(db.c_str(), &h) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT last_updated_at FROM plants WHERE id = ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, id);
    if (sqlite3_step(st) == SQLITE_ROW)
      text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  auto stamp = model::Time::ParseRFC3339(text);
  if (!stamp) return "unreadable stamp " + text;
  std::string utc = stamp->UTC().FormatRFC3339();
  return utc.substr(0, utc.size() - 1) + "+00:00";
}

// What watering a plant stores, written as the dashboard writes it.
void water(const std::string& db, int64_t id, const model::Time& at) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h,
                               "UPDATE plants SET water_level = 100, state = 'normal', "
                               "consecutive_postpones = 0, last_updated_at = ? WHERE id = ?",
                               -1, &st, nullptr),
            SQLITE_OK);
  const std::string stamp = model::FormatStamp(at);
  sqlite3_bind_text(st, 1, stamp.data(), static_cast<int>(stamp.size()), SQLITE_TRANSIENT);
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
    std::string uid = "vesk-plant-" + std::to_string(p["id"].get<int>()) + "@vesk";
    SCOPED_TRACE(uid);
    ASSERT_TRUE(events.contains(uid));
    const Json& e = events[uid];
    EXPECT_EQ(e["date"], day);
    EXPECT_EQ(e["last_modified"], storedStampUTC(dataDir(h_) + "/data.db", p["id"].get<int>()));
    EXPECT_GT(e["sequence"].get<int64_t>(), 0);
    EXPECT_GT(e["end"].get<std::string>(), day);
    EXPECT_EQ(e["alarm_action"], "DISPLAY");
    EXPECT_EQ(e["alarm_seconds"], 9 * 3600);
    EXPECT_NE(e["description"].get<std::string>().find("Water level: "), std::string::npos);
  }
  EXPECT_EQ(events["vesk-plant-8@vesk"]["summary"], "Water Monstera");
  EXPECT_EQ(events["vesk-plant-8@vesk"]["date"], today);  // at level 0: today
  bool longSeen = false, hostileSeen = false;
  for (const auto& [uid, e] : events) {
    longSeen = longSeen || e["summary"] == "Water " + kLongName;
    // Escape sequences and stray bytes are replaced, never passed on.
    hostileSeen = hostileSeen || e["summary"] == "Water Spider\xEF\xBF\xBD[2J\xEF\xBF\xBD";
  }
  EXPECT_TRUE(longSeen);
  EXPECT_TRUE(hostileSeen);

  // Another run: new DTSTAMPs, the same events under the same UIDs and
  // revisions, since nothing was stored in between.
  spit(root_ + "/again.ics", run(h_, {"-ical"}).out);
  Json again = readFeed(root_ + "/again.ics");
  ASSERT_TRUE(again.is_object());
  EXPECT_EQ(again["events"], feed["events"]);
}

// khal updates an event by its UID; a watering moves the plant's event to
// its new day instead of leaving the old one beside it.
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

  // Monstera is watered: its event leaves today for its next day, once.
  spit(root_ + "/before.ics", run(h_, {"-ical"}).out);
  // A second on: the stamp differs from the sample garden's even within its second.
  water(dataDir(h_) + "/data.db", 8, model::Time::Now().Add(std::chrono::seconds(1)));
  Outcome watered = run(h_, {"-ical"});
  ASSERT_EQ(watered.status, 0) << watered.err;
  spit(root_ + "/feed.ics", watered.out);
  Outcome imported = shell(khal + "import --batch " + root_ + "/feed.ics 2>&1");
  ASSERT_EQ(imported.status, 0) << imported.out;
  std::string due;
  for (const Json& p : Json::parse(run(h_, {"-json"}).out))
    if (p["id"] == 8) due = p["watering_due_date"].get<std::string>();
  EXPECT_GT(due, today);

  files = 0;
  for (const auto& entry : fs::directory_iterator(k + "/calendar"))
    files += entry.path().extension() == ".ics";
  EXPECT_EQ(files, 9u);
  listed = shell(khal + "list --format '{start-date} {title}' today 60d 2>&1");
  ASSERT_EQ(listed.status, 0) << listed.out;
  EXPECT_NE(listed.out.find(due + " Water Monstera\n"), std::string::npos) << listed.out;
  size_t seen = 0;
  for (size_t at = 0; (at = listed.out.find(" Water Monstera\n", at)) != std::string::npos; ++at)
    ++seen;
  EXPECT_EQ(seen, 1u) << listed.out;

  // The event's revision moved with the stored change.
  auto monstera = [&](const std::string& feedPath) {
    const Json feed = readFeed(feedPath);
    for (const Json& e : feed["events"])
      if (e["uid"] == "vesk-plant-8@vesk") return e;
    return Json();
  };
  Json before = monstera(root_ + "/before.ics"), after = monstera(root_ + "/feed.ics");
  ASSERT_TRUE(after.is_object() && before.is_object());
  EXPECT_EQ(after["date"], due);
  EXPECT_GT(after["sequence"].get<int64_t>(), before["sequence"].get<int64_t>());
  EXPECT_GT(after["last_modified"].get<std::string>(), before["last_modified"].get<std::string>());
}

// The README's calcurse script, run as written twice around a watering:
// calcurse adds every import anew, and the script takes its last import out
// first, so each plant keeps one event and the user's own entries stay.
TEST_F(ICalTest, TheReadmesCalcurseScriptKeepsOneEventPerPlant) {
  if (shell("command -v calcurse").status != 0) GTEST_SKIP() << "calcurse is not installed";
  const std::string readme = slurp(std::string(VESK_SOURCE_DIR) + "/README.md");
  const size_t uses = readme.find("calcurse -q -i");
  ASSERT_NE(uses, std::string::npos) << "the README has no calcurse script";
  const size_t open = readme.rfind("```sh\n", uses), close = readme.find("```", uses);
  ASSERT_NE(open, std::string::npos);
  spit(root_ + "/bin/garden-calcurse", readme.substr(open + 6, close - open - 6));
  fs::permissions(root_ + "/bin/garden-calcurse", fs::perms::owner_all);
  fs::create_directories(root_ + "/bin");
  fs::create_symlink(binary_, root_ + "/bin/vesk");

  const std::string env =
      "env -i PATH=" + root_ + "/bin:/usr/bin:/bin LANG=C.UTF-8 TZ=Europe/Moscow HOME=" + h_ + " ";
  ASSERT_EQ(shell(env + "calcurse -q -i /dev/null 2>&1").status, 0);  // calcurse's folders
  const std::string today = shell("TZ=Europe/Moscow date +%m/%d/%Y").out.substr(0, 10);
  const std::string own =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//me//me//EN\r\n"
      "BEGIN:VEVENT\r\nUID:own@me\r\nDTSTAMP:20260101T000000Z\r\n"
      "DTSTART;VALUE=DATE:" +
      shell("TZ=Europe/Moscow date +%Y%m%d").out.substr(0, 8) +
      "\r\nSUMMARY:Water the neighbour's cat\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  spit(root_ + "/own.ics", own);
  ASSERT_EQ(shell(env + "calcurse -q -i " + root_ + "/own.ics 2>&1").status, 0);

  auto runScript = [&] {
    Outcome r = shell(env + "garden-calcurse 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
  };
  auto listed = [&] {
    Outcome r = shell(env + "calcurse -Q --filter-type event --from " + today + " --days 60 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
  };
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
    return n;
  };

  runScript();
  std::string first = listed();
  // The first day listed is today, with the plant at level 0 on it.
  EXPECT_EQ(first.find(today.substr(0, 6) + today.substr(8, 2) + ":\n"), 0u) << first;
  EXPECT_EQ(count(first, " * Water Monstera\n"), 1u) << first;
  EXPECT_EQ(count(first, " * Water " + kLongName + "\n"), 1u) << first;
  EXPECT_EQ(count(first, " * Water "), 10u) << first;  // nine plants and the cat

  water(dataDir(h_) + "/data.db", 8, model::Time::Now().Add(std::chrono::seconds(1)));
  runScript();
  runScript();
  std::string again = listed();
  EXPECT_EQ(count(again, " * Water Monstera\n"), 1u) << again;
  EXPECT_EQ(count(again, " * Water "), 10u) << again;
  EXPECT_EQ(count(again, " * Water the neighbour's cat\n"), 1u) << again;
  // Monstera left today: today's lines end before it.
  const size_t todayEnds = again.find("\n\n");
  EXPECT_EQ(again.substr(0, todayEnds).find("Monstera"), std::string::npos) << again;
}

}  // namespace
}  // namespace vesk::reports
