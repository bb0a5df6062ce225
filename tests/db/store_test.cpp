/*
 * Runs the Store against a real SQLite file in a fresh temporary folder for each test. Tests act
 * through the Store and then check through a second, short-lived connection, so they see what was
 * committed to disk and not what the Store remembers. That same side connection plants rows,
 * triggers and views which the Store's own methods would not write. Many expected numbers start
 * from the sample garden a first open writes: nine plants with ids 1 to 9 and ten care log
 * entries.
 */
#include "db/store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <random>
#include <span>
#include <thread>

#include "db/sqlite.hpp"

namespace vesk::db {
namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  // The umask and the local zone are fixed here because tests compare exact file modes and exact
  // stamp text. With another umask the 0755 and 0644 checks would depend on the shell that started
  // the run.
  void SetUp() override {
    ::umask(022);
    // Expected stamps ending in +03:00 and the offset check of 3 * 3600 seconds hold because the
    // local zone is Moscow.
    auto moscow = model::Zone::Load("Europe/Moscow");
    ASSERT_TRUE(moscow.has_value());
    model::Zone::SetLocal(*moscow);
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vesk-store-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    // None of the folders below root_ exist yet. Store::Open has to create them; a test that
    // touches the path before the Store does must create them itself.
    path_ = root_ + "/home/.config/vesk/data.db";
  }
  // The store is closed before its files are deleted, so no open connection is left working on
  // removed files.
  void TearDown() override {
    store_.reset();
    fs::remove_all(root_);
  }

  // Acts as a program restart: the old store is closed before the same path is opened again. A
  // reference from an earlier call dangles after this, so tests that reopen go on through store_
  // or the new reference.
  Store& open() {
    store_.reset();
    auto opened = Store::Open(path_);
    // EXPECT is used because ASSERT macros return without a value and do not compile in a function
    // that returns one. The streamed text is evaluated on failure only, so error() is not asked
    // for after a success.
    EXPECT_TRUE(opened.has_value()) << opened.error().message();
    store_ = std::move(*opened);
    return *store_;
  }

  // A connection of the test's own, for fixtures the Store cannot make.
  std::unique_ptr<Connection> raw() {
    // SQLite creates a missing file but not a missing folder, so the parent folder of path_ must
    // exist by now.
    auto conn = Connection::Open(path_);
    EXPECT_TRUE(conn.has_value()) << conn.error().message();
    return std::move(*conn);
  }

  // The connection is a temporary that closes when the statement ends, so it holds no lock
  // afterwards. A failed ASSERT here leaves this helper but not the calling test.
  void exec(std::string_view sql, const Params& params = {}) {
    auto r = raw()->Exec(sql, params);
    ASSERT_TRUE(r.has_value()) << sql << ": " << r.error().message();
  }

  int64_t count(std::string_view sql, const Params& params = {}) {
    // Starting at -1 keeps a failed query from looking like a real count of 0.
    int64_t n = -1;
    Error err = raw()->QueryRow(sql, params, [&](const Row& row) {
      n = row.Int64(0);
      return Error{};
    });
    EXPECT_FALSE(err) << err.message();
    return n;
  }

  // The offset written in the stamp is kept, not converted to local time; the text order test for
  // the care log depends on that.
  static model::Time at(const char* stamp) {
    auto t = model::Time::ParseRFC3339(stamp);
    EXPECT_TRUE(t.has_value()) << stamp;
    return *t;
  }

  std::string root_;
  std::string path_;
  // Owned here and not by the test body, so that open() can replace it and TearDown can close it
  // before the folder goes.
  std::unique_ptr<Store> store_;
};

// Keeps the order of the input, so comparing the result checks the sort order as well as the
// names.
std::vector<std::string> names(const std::vector<model::Plant>& plants) {
  std::vector<std::string> out;
  for (const auto& p : plants) out.push_back(p.Name);
  return out;
}

TEST_F(StoreTest, FirstStartCreatesDirectorySchemaAndSampleGarden) {
  Store& store = open();
  EXPECT_EQ(store.DBPath(), path_);

  struct stat st {};
  ASSERT_EQ(::stat((root_ + "/home/.config/vesk").c_str(), &st), 0);
  // Masking with 0777 drops the file type bits. Under umask 022 a folder asked for with 0777
  // becomes 0755, and a file asked for with 0666 becomes 0644.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                  "('schema_version', 'plants', 'care_log')"),
            3);
  std::string journal;
  // An Error converts to true when something went wrong, so ASSERT_FALSE means success. WAL mode
  // is recorded in the database file, which is why a separate connection can observe what the
  // Store set.
  ASSERT_FALSE(raw()->QueryRow("PRAGMA journal_mode", {}, [&](const Row& row) {
    journal = row.Text(0);
    return Error{};
  }));
  EXPECT_EQ(journal, "wal");

  auto plants = store.ListPlants();
  ASSERT_TRUE(plants.has_value()) << plants.error().message();
  EXPECT_EQ(names(*plants),
            (std::vector<std::string>{"Juniper", "Monstera", "Cactus", "Rosemary", "Begonia",
                                      "Aloe", "Peace Lily", "Spider Plant", "Ficus"}));
  for (size_t i = 0; i < plants->size(); ++i) {
    const model::Plant& p = (*plants)[i];
    // The list runs from the highest id down: index 0 is Juniper with id 9, index 8 is Ficus with
    // id 1.
    EXPECT_EQ(p.ID, static_cast<int64_t>(9 - i));
    EXPECT_FALSE(p.NextAction.empty()) << p.Name << ": state was not refreshed before saving";
    EXPECT_EQ(p.LastUpdatedAt.OffsetSeconds(), 3 * 3600);
  }
  EXPECT_EQ(model::StateText((*plants)[0].State), "shifted_by_rain");
  EXPECT_TRUE((*plants)[0].IsOutdoor);
  EXPECT_EQ(model::StateText((*plants)[1].State), "water_now");  // Monstera at 0 %
  EXPECT_EQ((*plants)[8].WaterLevel, 100);

  // The limit of 50 is above the ten sample entries, so this reads the whole log.
  auto log = store.AllCareLog(50);
  ASSERT_TRUE(log.has_value()) << log.error().message();
  ASSERT_EQ(log->size(), 10u);
  const model::CareLogEntry& ficus = log->back();  // the oldest stamp
  EXPECT_EQ(ficus.PlantName, "Ficus");
  EXPECT_EQ(ficus.EventType, "watered");
  EXPECT_EQ(ficus.Message, "Полив нормальный (внесено 2л воды)");
  EXPECT_EQ(model::FormatStamp(ficus.CreatedAt),
            std::to_string(model::Time::Now().Year()) + "-06-21T12:00:00+03:00");
  // Two entries in total here, and two of type rain or weather below: together they show that
  // Juniper has no entry of another type.
  auto juniper = store.CareLogForPlant(9, 10);
  ASSERT_TRUE(juniper.has_value());
  ASSERT_EQ(juniper->size(), 2u);
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 9 AND event_type IN "
                  "('rain', 'weather')"),
            2);
}

// The samples come with a new database only: a garden its user emptied, or
// one an older version left with tables but no plants, stays empty.
TEST_F(StoreTest, OnlyANewDatabaseGetsTheSampleGarden) {
  // This reference is valid until the next open() call; the rest of the test goes through store_.
  Store& store = open();
  model::Plant mine;
  mine.Name = "Mine";
  mine.Location = "office";
  mine.BaseIntervalDays = 3;
  ASSERT_FALSE(store.SavePlant(mine));
  open();
  // Nine samples plus "Mine". If the second open had written the samples again there would be 19.
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants"), 10);

  // Deleting each plant must also take its log entries along, which the care_log count of 0 below
  // confirms.
  for (int64_t id = 1; id <= 10; ++id) ASSERT_FALSE(store_->DeletePlant(id));
  open();
  // Opening twice checks that an emptied garden stays empty at later starts too, not just at the
  // first.
  open();
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log"), 0);

  store_.reset();
  // The write-ahead log and shared memory files belong to the database and go with it, so the next
  // step begins from nothing.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
  // Recreates a database that has a plants table but neither care_log nor schema_version. The
  // folder is still there from the first open, so the plain connection can create the file.
  exec(
      "CREATE TABLE plants (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
      "location TEXT NOT NULL, base_interval_days INTEGER NOT NULL DEFAULT 7, "
      "is_outdoor INTEGER NOT NULL DEFAULT 0, water_level REAL NOT NULL DEFAULT 100.0, "
      "consecutive_postpones INTEGER NOT NULL DEFAULT 0, state TEXT NOT NULL DEFAULT 'normal', "
      "next_action TEXT NOT NULL DEFAULT '', last_updated_at TEXT NOT NULL, created_at TEXT NOT "
      "NULL)");
  // Open has to add the two absent tables while leaving plants empty: the existing table marks the
  // database as not new.
  open();
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                  "('schema_version', 'plants', 'care_log')"),
            3);
}

TEST_F(StoreTest, RowReaderToleratesOddValuesButRejectsUnreadableRows) {
  Store& store = open();
  // The value 2 must read as false below, so the flag is not a plain nonzero test. Both stamps are
  // text that cannot be parsed.
  exec(
      "UPDATE plants SET is_outdoor = 2, last_updated_at = 'yesterday', created_at = '' WHERE id = "
      "1");
  exec("UPDATE care_log SET created_at = '2026-13-01 noon' WHERE id = 1");

  // The substitute for an unreadable stamp is the time of the read. The bounds are widened by one
  // second each way because the comparisons below are strict.
  model::Time before = model::Time::Now().Add(-std::chrono::seconds(1));
  auto ficus = store.GetPlant(1);
  model::Time after = model::Time::Now().Add(std::chrono::seconds(1));
  ASSERT_TRUE(ficus.has_value()) << ficus.error().message();
  EXPECT_FALSE(ficus->IsOutdoor);
  for (const model::Time& t : {ficus->LastUpdatedAt, ficus->CreatedAt}) {
    EXPECT_TRUE(t > before && t < after) << model::FormatStamp(t);
  }
  // Reading never writes the substitute back.
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants WHERE id = 1 AND last_updated_at = 'yesterday'"), 1);

  // Saving writes the value as it was read, so the odd 2 in the row turns into 0.
  ASSERT_FALSE(store.SavePlant(*ficus));
  EXPECT_EQ(count("SELECT is_outdoor FROM plants WHERE id = 1"), 0);

  // The log treats a bad stamp differently from a plant: the entry is still returned, with a zero
  // time and not the current one.
  auto log = store.CareLogForPlant(1, 10);
  ASSERT_TRUE(log.has_value());
  ASSERT_EQ(log->size(), 1u);
  EXPECT_TRUE((*log)[0].CreatedAt.IsZero());

  // A value that cannot be read fails the whole list: never a partial one.
  exec("UPDATE plants SET base_interval_days = 'weekly' WHERE id = 5");
  auto plants = store.ListPlants();
  EXPECT_FALSE(plants.has_value());
  EXPECT_TRUE(plants.value_or(std::vector<model::Plant>{}).empty());
  // The message must name the column, so that the unreadable value can be found.
  EXPECT_NE(plants.error().message().find("base_interval_days"), std::string::npos)
      << plants.error().message();
}

// Stamps the nanosecond clock cannot hold are unreadable stamps, by the same
// rule as text that is no stamp at all: now for plants, zero for the log.
TEST_F(StoreTest, StampsBeyondTheClocksRangeReadAsUnreadable) {
  Store& store = open();
  // A signed 64-bit count of nanoseconds reaches about 292 years either way. Counted from 1970
  // that is roughly 1677 to 2262, so both 2300 and 1600 fall outside although they are well-formed
  // stamps.
  exec(
      "UPDATE plants SET last_updated_at = '2300-01-01T00:00:00Z', "
      "created_at = '1600-06-01T12:00:00+03:00' WHERE id = 1");
  exec("UPDATE care_log SET created_at = '9999-12-31T23:59:59Z' WHERE id = 1");

  model::Time before = model::Time::Now().Add(-std::chrono::seconds(1));
  auto ficus = store.GetPlant(1);
  model::Time after = model::Time::Now().Add(std::chrono::seconds(1));
  ASSERT_TRUE(ficus.has_value()) << ficus.error().message();
  for (const model::Time& t : {ficus->LastUpdatedAt, ficus->CreatedAt}) {
    EXPECT_TRUE(t > before && t < after) << model::FormatStamp(t);
  }
  auto log = store.CareLogForPlant(1, 10);
  ASSERT_TRUE(log.has_value());
  ASSERT_EQ(log->size(), 1u);
  EXPECT_TRUE((*log)[0].CreatedAt.IsZero());
}

// A first run cut short half-way through the sample garden (here by a view
// in the care log's place, which takes no rows) leaves no table behind, so
// the database is still new and the next start writes the garden whole.
TEST_F(StoreTest, SampleGardenIsWrittenWholeOrNotAtAll) {
  // The plain connection below comes before any Store has run, so the folder must be made here.
  fs::create_directories(fs::path(path_).parent_path());
  exec("CREATE VIEW care_log AS SELECT 1 AS id");

  // Calls Store::Open directly because open() would record the expected failure as a test failure.
  auto failed = Store::Open(path_);
  ASSERT_FALSE(failed.has_value());
  EXPECT_NE(failed.error().message().find("care_log"), std::string::npos)
      << failed.error().message();
  // The view has type 'view' and is not counted. Zero tables means that everything created before
  // the failure was rolled back, plants included.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), 0);

  exec("DROP VIEW care_log");
  open();
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants"), 9);
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log"), 10);
}

TEST_F(StoreTest, GetPlantOfAMissingIdIsNoRows) {
  Store& store = open();
  auto missing = store.GetPlant(4242);
  // The code is checked besides the text, so a missing id can be told apart from other errors
  // without matching strings.
  EXPECT_EQ(missing.error().code(), Error::Code::NoRows);
  EXPECT_EQ(missing.error().message(), "sql: no rows in result set");
}

TEST_F(StoreTest, SavePlantInsertsUpdatesAndKeepsCreatedAt) {
  Store& store = open();
  // Bound parameters: a hostile name is just a name.
  model::Plant p;
  p.Name = "x'); DROP TABLE plants; --";
  p.Location = "кухня";
  p.BaseIntervalDays = 3;
  p.IsOutdoor = true;
  p.WaterLevel = 42.5;
  p.State = model::PlantState::Normal;
  // No ID was assigned to p, so this inserts. The save writes the new ID and both times back into
  // p; after nine samples the next id is 10.
  ASSERT_FALSE(store.SavePlant(p));
  EXPECT_EQ(p.ID, 10);
  EXPECT_FALSE(p.CreatedAt.IsZero());
  EXPECT_FALSE(p.LastUpdatedAt.IsZero());
  auto stored = store.GetPlant(p.ID);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->Name, p.Name);
  EXPECT_EQ(stored->Location, "кухня");
  EXPECT_TRUE(stored->IsOutdoor);
  EXPECT_EQ(stored->WaterLevel, 42.5);
  EXPECT_EQ(model::FormatStamp(stored->CreatedAt), model::FormatStamp(p.CreatedAt));

  // Moves the stored creation date to 2020 behind the Store's back. An update that rewrote
  // created_at from memory would then show up as a different value.
  exec("UPDATE plants SET created_at = '2020-01-01T00:00:00+03:00' WHERE id = ?", {p.ID});
  model::Plant edited = p;
  edited.CreatedAt = model::Time();
  edited.LastUpdatedAt = at("2026-03-05T09:00:00+03:00");
  edited.WaterLevel = 10;
  ASSERT_FALSE(store.SavePlant(edited));
  EXPECT_FALSE(edited.CreatedAt.IsZero());  // filled in memory only
  // All conditions sit in one query, so a count of 1 proves them for the same row: old creation
  // date, new update time, new level.
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants WHERE id = ? AND created_at = "
                  "'2020-01-01T00:00:00+03:00' AND last_updated_at = '2026-03-05T09:00:00+03:00' "
                  "AND water_level = 10",
                  {p.ID}),
            1);

  // With an ID set, the save is an update. Id 777 matches no row, and it must not fall back to an
  // insert: the count stays at the nine samples plus p.
  model::Plant gone = p;
  gone.ID = 777;
  EXPECT_FALSE(store.SavePlant(gone));  // changes nothing, reports nothing
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants"), 10);
}

TEST_F(StoreTest, DeletePlantIsAllOrNothing) {
  Store& store = open();
  // Make the second delete fail after the first has run.
  exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON plants WHEN old.id = 9 "
      "BEGIN SELECT RAISE(ABORT, 'plant is pinned'); END");
  Error err = store.DeletePlant(9);
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("plant is pinned"), std::string::npos) << err.message();
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants WHERE id = 9"), 1);
  // Juniper's two entries had already been deleted when the trigger fired, so finding both again
  // shows the rollback.
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 9"), 2);

  // The pooled connection that failed is healthy afterwards.
  ASSERT_FALSE(store.DeletePlant(8));
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants WHERE id = 8"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 8"), 0);
  // Plant 8 had one entry, so ten become nine. The trigger is still in place but applies to id 9
  // alone.
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log"), 9);
}

TEST_F(StoreTest, TransactionStoresAllOrNothing) {
  Store& store = open();
  // The trigger refuses type 'watered' and lets 'note' through, so the transaction below fails at
  // its third step, after two writes have succeeded.
  exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON care_log WHEN new.event_type = 'watered' "
      "BEGIN SELECT RAISE(ABORT, 'log is full'); END");
  auto plant = store.GetPlant(9);
  ASSERT_TRUE(plant.has_value());
  model::Plant p = *plant;
  p.WaterLevel = 12.5;
  Error err = store.Transact([&](StoreTx& tx) -> Error {
    if (Error e = tx.SavePlant(p)) return e;
    if (Error e = tx.AddCareLog(p.ID, "note", "first", model::Time::Now())) return e;
    return tx.AddCareLog(p.ID, "watered", "second", model::Time::Now());
  });
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("log is full"), std::string::npos) << err.message();
  EXPECT_NE(store.GetPlant(9)->WaterLevel, 12.5);
  // Still the two sample entries: the note "first" was accepted inside the transaction and then
  // undone with it.
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 9"), 2);

  // An error of the body's own rolls back too; a clean body commits.
  EXPECT_TRUE(store.Transact([&](StoreTx& tx) -> Error {
    if (Error e = tx.SavePlant(p)) return e;
    return Error::New("changed my mind");
  }));
  EXPECT_NE(store.GetPlant(9)->WaterLevel, 12.5);
  // The trigger is still active, but this body writes only a note, so it commits. The entries go
  // from two to three.
  ASSERT_FALSE(store.Transact([&](StoreTx& tx) -> Error {
    if (Error e = tx.SavePlant(p)) return e;
    return tx.AddCareLog(p.ID, "note", "kept", model::Time::Now());
  }));
  EXPECT_EQ(store.GetPlant(9)->WaterLevel, 12.5);
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 9"), 3);
}

TEST_F(StoreTest, UntickingATaskRemovesOnlyThatDaysTaskEntries) {
  Store& store = open();
  exec("DELETE FROM care_log");
  // Half past eleven in the evening shows that the mark does not keep the time given: it is stored
  // at noon of that date, as checked below.
  model::Time march5 = at("2026-03-05T23:30:00+03:00");
  ASSERT_FALSE(store.MarkTaskDone(1, march5, "Задача выполнена: полить Ficus"));
  ASSERT_FALSE(store.MarkTaskDone(1, march5.AddDays(1), "next day"));
  ASSERT_FALSE(store.MarkTaskDone(2, march5, "other plant"));
  // Same plant and same day but another event type, so unticking must leave this entry alone.
  ASSERT_FALSE(store.AddCareLog(1, "watered", "Полив", at("2026-03-05T08:00:00+03:00")));

  auto log = store.CareLogForPlant(1, 10);
  ASSERT_TRUE(log.has_value());
  ASSERT_EQ(log->size(), 3u);
  // Newest first: index 0 is noon on March 6, index 1 noon on March 5, index 2 the watering at
  // 08:00 on March 5.
  EXPECT_EQ(model::FormatStamp((*log)[1].CreatedAt), "2026-03-05T12:00:00+03:00");
  EXPECT_EQ((*log)[1].EventType, "task_done");

  // Passes the bare date although the mark was made with 23:30, so the match must go by calendar
  // day and not by instant.
  ASSERT_FALSE(store.UnmarkTaskDone(1, march5.DateOnly()));
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 1 AND event_type = 'task_done'"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 1 AND event_type = 'watered'"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 2"), 1);

  // Far from UTC on either side a mark keeps its calendar date, so it can be
  // unticked: noon at +13:00 or +14:00 is still the day before in UTC.
  struct {
    const char* zone;
    int month;
    const char* stamp;
  } far[] = {
      {"Pacific/Pago_Pago", 3, "2026-03-05T12:00:00-11:00"},
      {"Pacific/Auckland", 1, "2026-01-05T12:00:00+13:00"},  // New Zealand summer time
      {"Pacific/Kiritimati", 3, "2026-03-05T12:00:00+14:00"},
  };
  for (const auto& f : far) {
    SCOPED_TRACE(f.zone);
    auto zone = model::Zone::Load(f.zone);
    ASSERT_TRUE(zone.has_value());
    model::Time day = model::Time::Date(2026, f.month, 5, 0, 0, 0, 0, *zone);
    ASSERT_FALSE(store.MarkTaskDone(3, day, "far"));
    // A neighbour one day earlier catches a match made on the UTC date. Noon on March 5 at +14:00
    // is 22:00 UTC on March 4, so such a match could remove the wrong mark.
    ASSERT_FALSE(store.MarkTaskDone(3, day.AddDays(-1), "day before"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE created_at = ?", {f.stamp}), 1);
    ASSERT_FALSE(store.UnmarkTaskDone(3, day));
    EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE created_at = ?", {f.stamp}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM care_log WHERE plant_id = 3"), 1);
    // Each zone reuses plant 3, so a leftover entry would spoil the next round's count of 1.
    exec("DELETE FROM care_log WHERE plant_id = 3");
  }
}

TEST_F(StoreTest, CareLogListsSortByStampTextAndSkipOrphans) {
  Store& store = open();
  exec("DELETE FROM care_log");
  // Sixty entries over sixty days, written in shuffled order.
  std::vector<int> days(60);
  for (int i = 0; i < 60; ++i) days[i] = i;
  // The fixed seed gives the same order on each run with the same standard library, so a failure
  // can be repeated.
  std::shuffle(days.begin(), days.end(), std::mt19937(7));
  model::Time base = at("2025-01-01T10:00:00+03:00");
  for (int d : days) {
    // Even days go to plant 1 (Ficus), odd days to plant 2 (Spider Plant). The message holds the
    // day number, so the order can be read back from it.
    ASSERT_FALSE(store.AddCareLog(1 + d % 2, "note", std::to_string(d), base.AddDays(d)));
  }
  // No plant has id 999. With the newest stamp of all, this entry would come first in the list if
  // orphans were not skipped.
  ASSERT_FALSE(store.AddCareLog(999, "note", "orphan", base.AddDays(100)));

  auto all = store.AllCareLog(50);
  ASSERT_TRUE(all.has_value());
  ASSERT_EQ(all->size(), 50u);
  // The newest 50 of 60 entries: messages 59 down to 10.
  for (int i = 0; i < 50; ++i) EXPECT_EQ((*all)[i].Message, std::to_string(59 - i));
  EXPECT_EQ((*all)[0].PlantName, "Spider Plant");

  auto ficus = store.CareLogForPlant(1, 3);
  ASSERT_TRUE(ficus.has_value());
  ASSERT_EQ(ficus->size(), 3u);
  for (const auto& e : *ficus) EXPECT_EQ(e.PlantID, 1);
  // Plant 1 has the even days, so its newest entry is day 58.
  EXPECT_EQ((*ficus)[0].Message, "58");

  // Text order, not instant order: 10:00+03:00 is the earlier instant but the later text.
  exec("DELETE FROM care_log");
  // As instants these are 07:00, 08:00 and 09:00 UTC, which newest first would put New York on
  // top. By text, 10:00 sorts above 08:00 and 04:00, giving the reverse.
  ASSERT_FALSE(store.AddCareLog(1, "note", "moscow", at("2026-01-01T10:00:00+03:00")));
  ASSERT_FALSE(store.AddCareLog(1, "note", "utc", at("2026-01-01T08:00:00Z")));
  ASSERT_FALSE(store.AddCareLog(1, "note", "new york", at("2026-01-01T04:00:00-05:00")));
  auto mixed = store.AllCareLog(50);
  ASSERT_TRUE(mixed.has_value());
  ASSERT_EQ(mixed->size(), 3u);
  EXPECT_EQ((*mixed)[0].Message, "moscow");
  EXPECT_EQ((*mixed)[1].Message, "utc");
  EXPECT_EQ((*mixed)[2].Message, "new york");
}

TEST_F(StoreTest, ReadsProceedWhileAnotherConnectionHoldsTheWriteLock) {
  Store& store = open();
  // Kept in a variable, unlike in exec(), because the open transaction has to outlive the reads
  // below.
  auto writer = raw();
  ASSERT_FALSE(
      writer->ExecScript("BEGIN EXCLUSIVE; UPDATE plants SET name = 'Renamed' WHERE id = 1;"));

  // Without write-ahead logging this read would wait out the busy timeout and fail.
  auto read = std::async(std::launch::async, [&] { return store.ListPlants(); }).get();
  ASSERT_TRUE(read.has_value()) << read.error().message();
  // The reader sees the last committed state, so id 1, last in the list, still has its old name.
  EXPECT_EQ(read->back().Name, "Ficus");
  // A report's open of a garden that has plants reads only.
  auto report = std::async(std::launch::async, [&] { return Store::Open(path_); }).get();
  ASSERT_TRUE(report.has_value()) << report.error().message();

  ASSERT_FALSE(writer->ExecScript("COMMIT"));
  auto after = store.GetPlant(1);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->Name, "Renamed");
}

TEST_F(StoreTest, BackgroundReadsAndLoopWritesShareTheStore) {
  Store& store = open();
  std::atomic<bool> writing{true};
  std::atomic<int> readFailures{0};
  std::thread reader([&] {
    while (writing.load()) {
      auto plants = store.ListPlants();
      auto log = store.AllCareLog(50);
      // Failures are counted in an atomic and checked after the join. The size stays at nine
      // because the writing loop neither adds nor removes plants.
      if (!plants || plants->size() != 9 || !log) ++readFailures;
    }
  });
  for (int i = 0; i < 200; ++i) {
    auto p = store.GetPlant(1 + i % 9);
    ASSERT_TRUE(p.has_value()) << p.error().message();
    p->WaterLevel = i % 100;
    ASSERT_FALSE(store.SavePlant(*p));
    ASSERT_FALSE(store.AddCareLog(p->ID, "watered", "w", model::Time::Now()));
    // Runs for i = 0, 50, 100 and 150. Each mark is removed again at once, so these rounds add
    // nothing to the final count.
    if (i % 50 == 0) {
      ASSERT_FALSE(store.MarkTaskDone(p->ID, model::Time::Now(), "t"));
      ASSERT_FALSE(store.UnmarkTaskDone(p->ID, model::Time::Now()));
    }
  }
  // The flag must drop before the join, or the reader would loop on and the join would not return.
  writing = false;
  reader.join();
  EXPECT_EQ(readFailures.load(), 0);
  // Ten sample entries plus 200 waterings.
  EXPECT_EQ(count("SELECT COUNT(*) FROM care_log"), 210);
}

// A large garden reads whole, newest first, and as one moment: a garden
// watered all at once in one transaction never reads half watered.
TEST_F(StoreTest, LargeGardenReadsWholeInOrderAndAsOneMoment) {
  Store& store = open();
  exec("DELETE FROM plants");
  // Builds 3000 plants with the even ids 2 to 6000, so ids and row positions do not match.
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
      "INSERT INTO plants (id, name, location, base_interval_days, is_outdoor, water_level, "
      "consecutive_postpones, state, next_action, last_updated_at, created_at) "
      "SELECT i * 2, 'P' || i, 'office', 7, 0, 50, 0, 'normal', '', "
      "'2026-12-01T10:00:00+03:00', '2026-11-01T10:00:00+03:00' FROM n");
  // Removes the first, one middle and the last row. That leaves 2997 plants, with ids from 4 to
  // 5998 and a wider gap in the middle.
  exec("DELETE FROM plants WHERE id IN (2, 3000, 6000)");

  auto plants = store.ListPlants();
  ASSERT_TRUE(plants.has_value()) << plants.error().message();
  ASSERT_EQ(plants->size(), 2997u);
  EXPECT_EQ(plants->front().ID, 5998);
  EXPECT_EQ(plants->back().ID, 4);
  EXPECT_TRUE(
      std::is_sorted(plants->begin(), plants->end(),
                     [](const model::Plant& a, const model::Plant& b) { return a.ID > b.ID; }));

  std::atomic<bool> writing{true};
  std::thread writer([&] {
    auto conn = raw();
    // Each UPDATE is a transaction of its own that sets all rows to one level, cycling from 0 to
    // 99. Between commits the whole garden therefore has a single level.
    for (int level = 0; writing.load(); level = (level + 1) % 100) {
      auto r = conn->Exec("UPDATE plants SET water_level = ?", {level});
      if (!r) ADD_FAILURE() << r.error().message();
    }
  });
  for (int i = 0; i < 40; ++i) {
    auto read = store.ListPlants();
    ASSERT_TRUE(read.has_value()) << read.error().message();
    ASSERT_EQ(read->size(), 2997u);
    // The first row gives the level to compare with. A list pieced together from reads before and
    // after a commit would contain two levels.
    const double level = read->front().WaterLevel;
    EXPECT_TRUE(std::all_of(read->begin(), read->end(), [&](const model::Plant& p) {
      return p.WaterLevel == level;
    })) << "a read mixed two moments of the garden";
    // Leaves the loop but not the test, so the writer thread is still stopped and joined below.
    if (HasFailure()) break;
  }
  writing = false;
  writer.join();

  // An unreadable row anywhere fails the whole list.
  exec("UPDATE plants SET base_interval_days = 'weekly' WHERE id = 10");
  auto bad = store.ListPlants();
  ASSERT_FALSE(bad.has_value());
  EXPECT_NE(bad.error().message().find("base_interval_days"), std::string::npos);
}

TEST_F(StoreTest, TheDataVersionMovesForOtherWritersOnly) {
  Store& store = open();
  // The number is compared for equality only; its size carries no meaning here.
  const int64_t start = store.DataVersion().value();
  model::Plant p = store.GetPlant(1).value();
  p.WaterLevel = 12;
  ASSERT_FALSE(store.SavePlant(p));
  ASSERT_FALSE(store.AddCareLog(1, "note", "ours", model::Time::Now()));
  // Removes one of the nine sample plants, which is why the count below is 8.
  ASSERT_FALSE(store.Transact([](StoreTx& tx) { return tx.DeletePlant(2); }));
  EXPECT_EQ(store.DataVersion().value(), start);
  // Reads by anyone change nothing either.
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants"), 8);
  EXPECT_EQ(store.DataVersion().value(), start);
  exec("UPDATE plants SET name = 'theirs' WHERE id = 1");
  const int64_t after = store.DataVersion().value();
  EXPECT_NE(after, start);
  // Asking again gives the same number, so the query does not itself count as a change.
  EXPECT_EQ(store.DataVersion().value(), after);
}

// An import's settings travel with its commit: a settings file that cannot
// be written when the import commits gets them at the next start.
TEST_F(StoreTest, AnImportsSettingsReachTheFileAtTheNextOpenWhenTheyCouldNotAtOnce) {
  Store& store = open();
  const std::string settings = root_ + "/home/.config/vesk/settings.toml";
  ASSERT_FALSE(store.SetLanguage(model::Language::English));
  fs::remove(settings);
  fs::create_directory(settings);  // unwritable for now
  model::Location city{"Beta", "", "", 1.5, 2.5, "UTC"};
  std::vector<GardenPlantRow> plants = {{40, "Fern", "hall", 9, false, 50, 0, "normal", "",
                                         "2026-01-01T00:00:00Z", "2026-01-01T00:00:00Z"}};
  // The error concerns the settings alone: the garden is committed before the file is written, so
  // one plant has replaced the nine samples. The row in pending_settings keeps the interval of 9,
  // the temperature of 18 and the city for the next open.
  Error err = store.ReplaceGarden(plants, {}, {9, 18, city});
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("the garden is stored"), std::string::npos) << err.message();
  EXPECT_EQ(count("SELECT COUNT(*) FROM plants"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pending_settings"), 1);

  fs::remove(settings);
  Store& again = open();
  AppSettings read = again.LoadSettings().values;
  EXPECT_EQ(read.WeatherCity.Name, "Beta");
  EXPECT_EQ(read.DefaultIntervalDays, 9);
  EXPECT_DOUBLE_EQ(read.Model.FallbackTempC, 18);
  // Once the settings have reached the file the table is dropped, so a later start does not apply
  // them again.
  EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'pending_settings'"), 0);
}

TEST_F(StoreTest, OpenRefusesWhatIsNotADatabaseAndLeavesItAlone) {
  fs::create_directories(fs::path(path_).parent_path());
  const std::string junk(5000, 'x');
  {
    FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(junk.data(), 1, junk.size(), f);
    std::fclose(f);
  }
  auto opened = Store::Open(path_);
  ASSERT_FALSE(opened.has_value());
  EXPECT_NE(opened.error().message().find("not a database"), std::string::npos)
      << opened.error().message();
  // The buffer has ten bytes to spare, so a file that had grown would be noticed and not cut to
  // the expected length.
  std::string content(junk.size() + 10, '\0');
  FILE* f = std::fopen(path_.c_str(), "rb");
  content.resize(std::fread(content.data(), 1, content.size(), f));
  std::fclose(f);
  EXPECT_EQ(content, junk);

  // A directory in the database's place, and a file in the directory's place.
  fs::remove(path_);
  fs::create_directory(path_);
  opened = Store::Open(path_);
  EXPECT_FALSE(opened.has_value());
  fs::remove(path_);

  // A regular file stands where the path needs a folder, so creating the data folder fails at its
  // parent.
  std::string blocked = root_ + "/file";
  std::fclose(std::fopen(blocked.c_str(), "w"));
  opened = Store::Open(blocked + "/vesk/data.db");
  ASSERT_FALSE(opened.has_value());
  // The folder asked for is named first: the step that failed may be a parent.
  EXPECT_EQ(opened.error().message(),
            "data folder " + blocked + "/vesk: mkdir " + blocked + ": not a directory");
}

}  // namespace
}  // namespace vesk::db
