// -export and -import: the document's checks, and whole gardens moved between
// homes by the real binary.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "db/store.hpp"
#include "reports/binary.hpp"
#include "transfer/export.hpp"
#include "transfer/import.hpp"

namespace vesk::reports {

// The garden's export and import, tried on the reports' test fixtures.
using namespace ::vesk::transfer;  // NOLINT(google-build-using-namespace)
namespace {

namespace fs = std::filesystem;
using testing::BinaryTest;
using testing::Outcome;
using testing::slurp;
using testing::spit;
using Json = nlohmann::json;

// The base document for the tests here: they parse it whole, or change one place and expect
// exactly that place to be refused, so it must stay valid. The plants' ids are 4 and 7, not 1 and
// 2, and the care log names them in the other order, so an id cannot pass for a position. The
// stamps differ on purpose: an offset, a Z, a fraction of a second and +00:00.
Json validDocument() {
  return Json::parse(R"({
    "format": "vesk-garden", "version": 1,
    "settings": {"default_interval_days": 9, "fallback_temp_c": 18.5, "weather_city":
      {"name": "Berlin", "admin1": "Land Berlin", "country": "Germany", "latitude": 52.52,
       "longitude": 13.405, "timezone": "Europe/Berlin"}},
    "plants": [
      {"id": 4, "name": "Fern", "location": "office", "base_interval_days": 5, "is_outdoor": false,
       "water_level": 40.5, "consecutive_postpones": 1, "state": "normal", "next_action": "Water soon",
       "last_updated_at": "2026-03-01T10:00:00+03:00", "created_at": "2026-02-01T10:00:00Z"},
      {"id": 7, "name": {"hex": "41ff"}, "location": "terrace", "base_interval_days": 365, "is_outdoor": true,
       "water_level": 0, "consecutive_postpones": 0, "state": "water_now", "next_action": "WATER NOW!",
       "last_updated_at": "2026-03-01T10:00:00.75-05:00", "created_at": "2026-02-01T10:00:00+00:00"}],
    "care_log": [
      {"id": 1, "plant_id": 7, "event_type": "watered", "message": "ok", "created_at": "2026-03-01T09:00:00+03:00"},
      {"id": 3, "plant_id": 4, "event_type": "note", "message": "", "created_at": "2026-03-01T09:00:00+03:00"}]
  })");
}

// The second plant carries the conversions. Its name {"hex": "41ff"} becomes the two bytes 0x41
// and 0xff, so "A\xff". Its stamp 10:00:00.75-05:00 loses the fraction but keeps its own offset,
// while +00:00 is stored as Z.
TEST(ParseGarden, ReadsEveryFieldAndStoresStampsAsTheStoreWritesThem) {
  auto parsed = ParseGarden(validDocument().dump());
  ASSERT_TRUE(parsed.has_value()) << parsed.error().message();
  const GardenDocument& d = *parsed;
  EXPECT_EQ(d.settings.DefaultIntervalDays, 9);
  EXPECT_EQ(d.settings.FallbackTempC, 18.5);
  EXPECT_EQ(d.settings.WeatherCity.Admin1, "Land Berlin");
  EXPECT_EQ(d.settings.WeatherCity.Longitude, 13.405);
  // The sizes are asserted, not merely expected, because the lines below index into the vectors.
  ASSERT_EQ(d.plants.size(), 2u);
  EXPECT_EQ(d.plants[0].ID, 4);
  EXPECT_EQ(d.plants[0].WaterLevel, 40.5);
  EXPECT_EQ(d.plants[0].ConsecutivePostpones, 1);
  EXPECT_EQ(d.plants[1].Name, "A\xff");
  EXPECT_TRUE(d.plants[1].IsOutdoor);
  EXPECT_EQ(d.plants[1].LastUpdatedAt, "2026-03-01T10:00:00-05:00");
  EXPECT_EQ(d.plants[1].CreatedAt, "2026-02-01T10:00:00Z");
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(d.entries[0].PlantID, 7);
  EXPECT_EQ(d.entries[1].Message, "");
}

// Messages are compared whole, so wording, path and order of checks are all fixed here. Where a
// case breaks two things, the first is wanted: giving plants[1] the id 4 also leaves care_log[0]
// without its plant 7, yet the repeated id is what gets named. A key given twice has to be written
// as raw text, since a Json object holds each key once.
TEST(ParseGarden, NamesTheFirstProblemAndItsPlace) {
  struct Case {
    std::string pointer;  // JSON pointer to change; empty: the text below replaces the document
    Json value;
    std::string want;
    std::string text = "";
  } cases[] = {
      {"", nullptr,
       "not JSON: line 1, column 2: syntax error while parsing value - invalid literal; last read: "
       "'no'",
       "nope"},
      {"", nullptr,
       "not JSON: line 1, column 2: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal",
       " "},
      {"", nullptr, "not a vesk garden export: want a JSON object, got an array", "[]"},
      {"", nullptr, "not a vesk garden export: no \"format\"", R"({"plants": []})"},
      {"", nullptr, "plants[0].name: key given twice",
       R"({"version": 1, "plants": [{"name": "a", "name": "b"}], "format": "vesk-garden"})"},
      {"/format", "calendar",
       "format: \"calendar\" is not a vesk garden export (want \"vesk-garden\")"},
      {"/version", 2, "version: 2 is newer than this vesk reads (1)"},
      {"/version", "1", "version: want an integer, got a string"},
      {"/extra", 1, "extra: unknown key"},
      {"/settings/default_interval_days", 0, "settings.default_interval_days: 0 is outside 1…365"},
      {"/settings/fallback_temp_c", 41, "settings.fallback_temp_c: 41 is outside 1…40"},
      {"/settings/weather_city/latitude", 91.5,
       "settings.weather_city.latitude: 91.5 is outside -90…90"},
      {"/settings/weather_city/name", " ", "settings.weather_city.name: empty"},
      {"/plants/1/base_interval_days", 0, "plants[1].base_interval_days: 0 is outside 1…365"},
      {"/plants/1/base_interval_days", -3, "plants[1].base_interval_days: -3 is outside 1…365"},
      {"/plants/1/base_interval_days", 7.0,
       "plants[1].base_interval_days: want an integer, got a fraction"},
      {"/plants/0/water_level", 100.5, "plants[0].water_level: 100.5 is outside 0…100"},
      {"/plants/0/water_level", "50", "plants[0].water_level: want a number, got a string"},
      {"/plants/0/is_outdoor", 1, "plants[0].is_outdoor: want true or false, got an integer"},
      {"/plants/0/consecutive_postpones", 3000000000,
       "plants[0].consecutive_postpones: 3000000000 is outside "
       "0…2147483647"},
      {"/plants/0/state", "wet",
       "plants[0].state: \"wet\" is not one of new, normal, water_now, shifted_by_rain"},
      {"/plants/0/name", nullptr, "plants[0].name: want a string, got null"},
      {"/plants/0/name", {{"hex", "4"}}, "plants[0].name.hex: odd number of hex digits"},
      {"/plants/0/created_at", "yesterday",
       "plants[0].created_at: \"yesterday\" is not an RFC 3339 time stamp from 1678 to 2261"},
      {"/plants/0/created_at", "2300-01-01T00:00:00Z",
       "plants[0].created_at: \"2300-01-01T00:00:00Z\" is not an RFC 3339 time stamp from 1678 to "
       "2261"},
      {"/plants/0/nmae", "x", "plants[0].nmae: unknown key"},
      {"/plants/1/id", 4, "plants[1].id: 4 is used twice"},
      {"/plants/1/id", 0, "plants[1].id: 0 is outside 1…9223372036854775807"},
      {"/care_log/1/plant_id", 5, "care_log[1].plant_id: no plant 5 in the file"},
      {"/care_log/1/id", 1, "care_log[1].id: 1 is used twice"},
      {"/care_log/0/created_at", 5,
       "care_log[0].created_at: want an RFC 3339 time stamp, got an integer"},
      {"/care_log", Json::object(), "care_log: want an array, got an object"},
  };
  // A case works in one of two ways: its text is parsed as it stands, or, when the text is empty,
  // its value is put at the pointer in a new valid document. Empty text therefore cannot itself be
  // tried as input; the case for blank input uses a single space.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer + " " + c.want);
    std::string text = c.text;
    if (text.empty()) {
      Json doc = validDocument();
      // Assigning through a JSON pointer adds a key that is not there yet, which is how /extra and
      // /plants/0/nmae become unknown keys. The value keeps its JSON type through dump(): 7.0 is
      // written as 7.0, not 7, and so reaches the parser as a fraction.
      doc[Json::json_pointer(c.pointer)] = c.value;
      text = doc.dump();
    }
    auto parsed = ParseGarden(text);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().message(), c.want);
  }
  // A missing key is named on its object.
  Json doc = validDocument();
  // A pointer assignment can change or add a key but not remove one, so this case stands outside
  // the table. The path ends at the object, plants[1], because there is no value to point to.
  doc["plants"][1].erase("location");
  EXPECT_EQ(ParseGarden(doc.dump()).error().message(), "plants[1]: missing \"location\"");
}

// Sets text columns to exact bytes, which the program's own screens cannot type.
void setColumn(const std::string& db, const std::string& sql, const std::string& value,
               int64_t id) {
  // The statement passed in must take the value as its first parameter and the row's id as its
  // second. The ASSERT macros return from the function they stand in, which is why this helper
  // returns void.
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
  // The length is passed explicitly so that a zero byte inside the value is stored and does not
  // end it.
  sqlite3_bind_text(st, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(st, 2, id);
  // An UPDATE steps to SQLITE_DONE even when no row matches, so callers must use ids that the
  // garden really has.
  EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
  // The statement goes before the connection: sqlite3_close refuses to close while a prepared
  // statement is left.
  sqlite3_finalize(st);
  sqlite3_close(h);
}

// Adds nothing to the fixture but a suite name of its own. Like its base, it skips when
// VESK_BINARY is not set, and each test gets a new directory that is removed afterwards.
class GardenMoveTest : public BinaryTest {};

// The chain is export, import, export again: equal bytes at the end mean that everything the
// document holds came through, ids and stamps included. The first two homes share a language, so
// their -status texts can be compared as well.
TEST_F(GardenMoveTest, SampleGardenMovesToAFreshHomeAndExportsTheSameBytes) {
  std::string from = home("from"), to = home("to");
  Outcome exported = run(from, {"-export"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.err, "");
  spit(root_ + "/garden.json", exported.out);
  // The same garden exports the same bytes again.
  EXPECT_EQ(run(from, {"-export"}).out, exported.out);

  // The fresh home starts with its own sample garden, made a minute apart.
  ASSERT_EQ(run(to, {"-status"}).status, 0);
  std::string before = slurp(dataDir(to) + "/data.db");
  Outcome imported = run(to, {"-import", root_ + "/garden.json"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "Imported 9 plants and 10 care-log entries\n");
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(run(to, {"-export"}).out, exported.out);
  EXPECT_EQ(run(to, {"-status"}).out, run(from, {"-status"}).out);
  // The garden it replaced is in the usual backup pair.
  EXPECT_EQ(slurp(dataDir(to) + "/data.db.bak").size() > 0, true);
  EXPECT_TRUE(fs::exists(dataDir(to) + "/settings.toml.bak"));

  // Standard input, in Russian.
  std::string third = home("third", "ru");
  // This home has not been run before, so the import also has to work without an earlier start.
  // The dash stands for standard input, which the third argument of run() connects to the file.
  // The export still equals the first one although this home is Russian: the language is not part
  // of the document.
  Outcome piped = run(third, {"--import=-"}, root_ + "/garden.json");
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "Импортировано: 9 растений и 10 записей журнала ухода\n");
  EXPECT_EQ(run(third, {"-export"}).out, exported.out);
}

// The garden is replaced before the closing line is printed: an output that
// cannot take the line (closed, as under some launchers) does not make a
// done import report a failure.
TEST_F(GardenMoveTest, AnImportWithStandardOutputClosedSucceeds) {
  std::string from = home("from"), to = home("to");
  ASSERT_EQ(run(from, {"-status"}).status, 0);
  // Both homes begin with the same sample plants, so one is renamed; otherwise the target's own
  // garden could pass for the imported one. The -status run above creates the database this writes
  // to.
  setColumn(dataDir(from) + "/data.db", "UPDATE plants SET name = ? WHERE id = ?", "Moved", 1);
  spit(root_ + "/garden.json", run(from, {"-export"}).out);
  ASSERT_EQ(run(to, {"-status"}).status, 0);

  // Calls runBinary directly because run() has no place for the hook that closes standard output.
  // The environment is a copy of the one in run() and has to be kept in step with it, or the
  // import and the later -json run would see different settings.
  Outcome imported = vesk::testing::runBinary(
      binary_, {"-import", root_ + "/garden.json"},
      {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TZ=Europe/Moscow", "HOME=" + to}, root_, "/dev/null",
      [] { ::close(STDOUT_FILENO); });
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  // The exit status alone would not show that the garden was replaced, so a separate run, with its
  // output open, looks for the new name.
  EXPECT_NE(run(to, {"-json"}).out.find("\"name\": \"Moved\""), std::string::npos);
}

TEST_F(GardenMoveTest, HostileNamesRoundTripAsStored) {
  std::string from = home("from"), to = home("to");
  ASSERT_EQ(run(from, {"-status"}).status, 0);
  const std::string db = dataDir(from) + "/data.db";
  // Each name goes to the plant whose id is its index plus one. The sample garden has nine plants,
  // so the list can grow to nine names at most. Some literals are split because a hex escape takes
  // every hex digit that follows: "\xfeB" would be read as one escape, not as 0xfe and the letter
  // B.
  const std::vector<std::string> names = {
      "\x1b[31mred\x1b[0m\a",       // escape sequences and a bell
      std::string("nul\0byte", 8),  // SQLite keeps it; the program never writes one
      "A\xff\xfe"
      "B\xc3",                   // invalid UTF-8, a cut sequence at the end
      "\xed\xa0\x80 surrogate",  // UTF-8 for a surrogate, which JSON refuses
      "quote \" back\\slash 'apos' </script>&",
      "line\nbreak\ttab\u2028",
      "",
  };
  for (size_t i = 0; i < names.size(); ++i) {
    setColumn(db, "UPDATE plants SET name = ? WHERE id = ?", names[i], static_cast<int64_t>(i + 1));
  }
  // Fields other than the name need the same care: 0xc0 0xaf is an overlong form, invalid in
  // UTF-8, and the 0x9b below is a continuation byte with nothing before it.
  setColumn(db, "UPDATE plants SET location = ? WHERE id = ?", "\xc0\xaf", 8);
  setColumn(db, "UPDATE care_log SET message = ? WHERE id = ?",
            "\x9b"
            "2J",
            2);

  Outcome exported = run(from, {"-export"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // Whatever the names hold, the document is plain JSON with nothing raw in it.
  ASSERT_NO_THROW(Json::parse(exported.out));
  // The escape byte may appear only in its escaped JSON form, so that printing an export cannot
  // send control sequences to a terminal.
  EXPECT_EQ(exported.out.find('\x1b'), std::string::npos);
  // The third name, byte by byte: A is 41, then ff, fe, B is 42, and the cut sequence is c3. A
  // name that is not valid UTF-8 is written as a hex object, the form ParseGarden reads back.
  EXPECT_NE(exported.out.find(R"({"hex": "41fffe42c3"})"), std::string::npos);
  spit(root_ + "/garden.json", exported.out);

  Outcome imported = run(to, {"-import", root_ + "/garden.json"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(run(to, {"-export"}).out, exported.out);
  // And the bytes in the store are the ones put in.
  auto store = db::Store::Open(dataDir(to) + "/data.db");
  ASSERT_TRUE(store.has_value());
  for (size_t i = 0; i < names.size(); ++i) {
    auto p = (*store)->GetPlant(static_cast<int64_t>(i + 1));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Name, names[i]) << i;
  }
  EXPECT_EQ((*store)->GetPlant(8)->Location, "\xc0\xaf");
}

// The document sets the interval, the fallback temperature and the city; language and service
// addresses must stay as home() wrote them. Two plants left out of the nine that were there show
// that an import replaces the garden and does not add to it.
TEST_F(GardenMoveTest, ImportWritesTheGardenSettingsThroughTheSettingsFile) {
  std::string to = home("to");
  ASSERT_EQ(run(to, {"-status"}).status, 0);
  spit(root_ + "/garden.json", validDocument().dump(2));
  Outcome imported = run(to, {"-import", root_ + "/garden.json"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "Imported 2 plants and 2 care-log entries\n");

  auto store = db::Store::Open(dataDir(to) + "/data.db");
  ASSERT_TRUE(store.has_value());
  auto settings = (*store)->LoadSettings();
  ASSERT_FALSE(settings.warning) << settings.warning.message();
  EXPECT_EQ(settings.values.Language, model::Language::English);  // not the garden's to change
  EXPECT_EQ(settings.values.DefaultIntervalDays, 9);
  EXPECT_EQ(settings.values.Model.FallbackTempC, 18.5);
  EXPECT_EQ(settings.values.WeatherCity.Name, "Berlin");
  EXPECT_EQ(settings.values.WeatherCity.Timezone, "Europe/Berlin");
  EXPECT_EQ(settings.values.WeatherGeocodingURL, "http://127.0.0.1:1");
  auto plants = (*store)->ListPlants();
  ASSERT_TRUE(plants.has_value());
  ASSERT_EQ(plants->size(), 2u);
  // The list does not follow the document's order: plant 7 comes first here although the file has
  // plant 4 before it.
  EXPECT_EQ((*plants)[0].ID, 7);
  EXPECT_EQ((*plants)[1].Name, "Fern");
}

TEST_F(GardenMoveTest, BadInputLeavesTheGardenAsItWasAndWritesNoBackup) {
  std::string h = home("h");
  ASSERT_EQ(run(h, {"-status"}).status, 0);
  const std::string dir = dataDir(h);
  const std::string db = slurp(dir + "/data.db"), settings = slurp(dir + "/settings.toml");
  // Two empty strings would compare equal too, so the snapshot must hold something before it can
  // prove that nothing changed.
  ASSERT_FALSE(db.empty());

  Json missingPlant = validDocument();
  missingPlant["care_log"][0]["plant_id"] = 99;
  Json outOfRange = validDocument();
  outOfRange["plants"][1]["base_interval_days"] = 0;
  Json newer = validDocument();
  newer["version"] = 2;
  spit(root_ + "/missing.json", missingPlant.dump());
  spit(root_ + "/range.json", outOfRange.dump());
  spit(root_ + "/newer.json", newer.dump());
  spit(root_ + "/notjson.json", "format = 'vesk-garden'\n");
  spit(root_ + "/other.json", R"({"format": "calendar", "version": 1})");
  {
    // 100 MB of a valid start: refused by its size before it is parsed.
    std::ofstream big(root_ + "/big.json", std::ios::binary);
    // The array is never closed, so a parser reaching the end would report a syntax error; the
    // message about size shows that the check comes first. The file holds 100 MiB of blanks
    // against a limit of 65536 KiB, which is 64 MiB. The enclosing block closes the stream, and so
    // flushes it, before the binary reads the file.
    big << "{\"plants\": [";
    std::string filler(1 << 20, ' ');
    for (int i = 0; i < 100; ++i) big << filler;
  }
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. An import
  // that waited would hang the test.
  ASSERT_EQ(::mkfifo((root_ + "/fifo").c_str(), 0600), 0);

  struct Case {
    std::string file;
    std::string want;  // the error line after "import error: "
  } cases[] = {
      {root_ + "/notjson.json",
       "not JSON: line 1, column 2: syntax error while parsing value - invalid literal; "
       "last read: 'fo'"},
      {root_ + "/other.json",
       "format: \"calendar\" is not a vesk garden export (want \"vesk-garden\")"},
      {root_ + "/newer.json", "version: 2 is newer than this vesk reads (1)"},
      {root_ + "/range.json", "plants[1].base_interval_days: 0 is outside 1…365"},
      {root_ + "/missing.json", "care_log[0].plant_id: no plant 99 in the file"},
      {root_ + "/big.json", "read " + root_ + "/big.json: larger than 65536 KiB"},
      {root_ + "/fifo", "read " + root_ + "/fifo: not a regular file"},
      {"/dev/zero", "read /dev/zero: not a regular file"},
      {root_ + "/absent.json", "open " + root_ + "/absent.json: no such file or directory"},
  };
  // All cases run against the same home, one after another, and are compared with the one snapshot
  // taken above. The missing .bak files show that the backup is made only once the input has
  // passed its checks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Outcome r = run(h, {"-import", c.file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "import error: " + c.want + "\n");
    EXPECT_EQ(slurp(dir + "/data.db"), db);
    EXPECT_EQ(slurp(dir + "/settings.toml"), settings);
    EXPECT_FALSE(fs::exists(dir + "/data.db.bak"));
    EXPECT_FALSE(fs::exists(dir + "/settings.toml.bak"));
  }
  // The same checks hold for standard input.
  Outcome piped = run(h, {"-import", "-"}, root_ + "/range.json");
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err, "import error: plants[1].base_interval_days: 0 is outside 1…365\n");
  EXPECT_EQ(slurp(dir + "/data.db"), db);
}

// Memory follows the rows, never the ids: the sample garden with its ids
// spread up to 9·10^18 costs what it costs with ids 1 to 9.
TEST_F(GardenMoveTest, MemoryFollowsTheRowsNeverTheIds) {
  const std::string small = home("small");
  const std::string spread = home("spread");
  // These runs create the two sample databases, so that the measured runs below only read them,
  // and so that sqlite3 has a file to change.
  ASSERT_EQ(run(small, {"-summary"}).status, 0);
  ASSERT_EQ(run(spread, {"-summary"}).status, 0);
  const std::string db = dataDir(spread) + "/data.db";
  // Ids 1 to 9 become 1·10^18 to 9·10^18, still below the 64-bit limit of about 9.22·10^18; a
  // tenth plant would not fit. Both tables are multiplied alike, so every entry keeps its plant.
  // The SELECT proves that the update took place.
  ASSERT_EQ(
      testing::shell("sqlite3 " + db +
                     " 'UPDATE care_log SET plant_id = plant_id * 1000000000000000000; "
                     "UPDATE plants SET id = id * 1000000000000000000; SELECT MAX(id) FROM plants'")
          .out,
      "9000000000000000000\n");
  // Started by GNU time, a small process: a child's peak counts its
  // starter's memory at the fork, and this test's is larger than vesk's.
  auto peakKiB = [&](const std::string& home, const char* report) {
    // The order of the redirections matters: standard error goes to the pipe first, then standard
    // output is thrown away, leaving only the figure that time prints. The full path is needed
    // because the shell's own time keyword may not know -f. %M is the peak resident size in KiB.
    Outcome r = testing::shell(
        "/usr/bin/time -f %M env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "
        "TZ=Europe/Moscow HOME=" +
        home + " " + binary_ + " " + report + " 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 0) << r.out;
    return std::atol(r.out.c_str());
  };
  for (const char* report : {"-summary", "-json", "-status"}) {
    SCOPED_TRACE(report);
    // The peak of a few runs: a run's own noise is not the garden's.
    long smallPeak = 0, spreadPeak = 0;
    for (int i = 0; i < 3; ++i) {
      smallPeak = std::max(smallPeak, peakKiB(small, report));
      spreadPeak = std::max(spreadPeak, peakKiB(spread, report));
    }
    // atol gives 0 for text that is not a number, and 0 against 0 would pass the comparison below.
    ASSERT_GT(smallPeak, 0);
    // Allows half as much again, in whole numbers: with a small peak of 10000 KiB the spread
    // garden may take up to 15000.
    EXPECT_LE(spreadPeak * 2, smallPeak * 3) << spreadPeak << " KiB against " << smallPeak;
  }
}

}  // namespace
}  // namespace vesk::reports
