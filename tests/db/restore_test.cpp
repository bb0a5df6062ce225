// Taking a change back row for row: the same IDs, stamps and storage classes,
// and never over a change someone made since.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "db/dump.hpp"
#include "db/sqlite.hpp"
#include "db/store.hpp"

namespace vesk::db {
namespace {

// Gives each test a new database file in its own directory, using the plants a new store already
// holds. A test makes a change through change(), which keeps the rows from both sides of it, may
// then alter the file through exec(), and finally asks the store to go back from after_ to
// before_.
class RestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vesk-restore-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    path_ = root_ + "/data.db";
    auto opened = Store::Open(path_);
    ASSERT_TRUE(opened.has_value()) << opened.error().message();
    store_ = std::move(*opened);
  }
  void TearDown() override {
    // The store goes first, so that its database is closed before the directory is deleted.
    store_.reset();
    std::filesystem::remove_all(root_);
  }
  // Writes through a connection of its own, not through store_, so the store sees the change as it
  // would one from another program. A failed ASSERT leaves only this helper; the test itself
  // carries on.
  void exec(const std::string& sql) {
    auto conn = Connection::Open(path_);
    ASSERT_TRUE(conn.has_value());
    auto r = (*conn)->Exec(sql);
    ASSERT_TRUE(r.has_value()) << sql << ": " << r.error().message();
  }
  // Runs change in a transaction with the rows of ids read before and after it.
  void change(const std::vector<int64_t>& ids, const std::function<Error(StoreTx&)>& body) {
    // Both reads and the change share one transaction, so no other writer's change can end up
    // between the two copies.
    Error e = store_->Transact([&](StoreTx& tx) -> Error {
      auto b = tx.ReadPlantRows(ids);
      if (!b) return b.error();
      if (Error we = body(tx)) return we;
      auto a = tx.ReadPlantRows(ids);
      if (!a) return a.error();
      // Stored only once the change and both reads have succeeded; an error before this point
      // leaves the previous pair in place.
      before_ = std::move(*b);
      after_ = std::move(*a);
      return {};
    });
    ASSERT_FALSE(e) << e.message();
  }

  std::string root_, path_;
  std::unique_ptr<Store> store_;
  std::vector<PlantRows> before_, after_;
};

TEST_F(RestoreTest, DeletedPlantComesBackWithItsIdHistoryAndOddValuesExactly) {
  // Values the program would never write itself keep their storage class.
  exec("UPDATE plants SET is_outdoor = 2, water_level = 55, next_action = 'x' WHERE id = 9");
  // The offset and the unreadable stamp would come back altered if a restore parsed and
  // reformatted times, so this text has to survive untouched.
  exec(
      "INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES "
      "(9, 'note', 'a\tb', '2026-01-02T03:04:05-05:00'), (9, 'odd', 'c', 'not a stamp')");
  const std::string original = testing::dumpTables(path_);

  change({9}, [](StoreTx& tx) { return tx.DeletePlant(9); });
  // Without this check, a delete that did nothing would let the final comparison pass.
  ASSERT_NE(testing::dumpTables(path_), original);
  EXPECT_FALSE(after_[0].plant.has_value());

  // The first argument is the state the rows must still be in, the second the state to put back.
  auto restored = store_->RestorePlantRows(after_, before_);
  ASSERT_TRUE(restored.has_value()) << restored.error().message();
  EXPECT_EQ(*restored, Store::RestoreOutcome::Restored);
  EXPECT_EQ(testing::dumpTables(path_), original);
}

TEST_F(RestoreTest, AnyChangeSinceRefusesAndWritesNothing) {
  struct Case {
    const char* name;
    std::string sql;
  };
  // All cases run on the same database, so order matters: plant 1 stays deleted once the third
  // case has run.
  const std::vector<Case> cases = {
      {"entry added",
       "INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES (1, 'watered', "
       "'m', 't')"},
      {"level stored", "UPDATE plants SET water_level = water_level - 1 WHERE id = 1"},
      {"plant deleted", "DELETE FROM plants WHERE id = 1"},
      {"entry removed", "DELETE FROM care_log WHERE plant_id = 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    change({1}, [](StoreTx& tx) -> Error {
      if (Error e = tx.AddCareLog(1, "watered", "w", model::Time::Now())) return e;
      return tx.AddCareLog(1, "note", "n", model::Time::Now());
    });
    exec(c.sql);
    // Taken after the outside write, so an equal dump later proves that the refused restore
    // removed neither that write nor the two entries added by change().
    const std::string changed = testing::dumpTables(path_);
    auto restored = store_->RestorePlantRows(after_, before_);
    ASSERT_TRUE(restored.has_value()) << restored.error().message();
    EXPECT_EQ(*restored, Store::RestoreOutcome::ChangedSince);
    EXPECT_EQ(testing::dumpTables(path_), changed);
  }
}

TEST_F(RestoreTest, FailedRestoreLeavesEverythingAsItWas) {
  change({3}, [](StoreTx& tx) { return tx.DeletePlant(3); });
  // The trigger makes the restore fail on the history entries, so a plant row already put back
  // must be rolled back too. Unlike a refusal, this is reported as an error.
  exec("CREATE TRIGGER refuse BEFORE INSERT ON care_log BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const std::string deleted = testing::dumpTables(path_);
  auto restored = store_->RestorePlantRows(after_, before_);
  EXPECT_FALSE(restored.has_value());
  EXPECT_EQ(testing::dumpTables(path_), deleted);
}

TEST_F(RestoreTest, NewestWateringIsTheLatestInstantWhateverTheOffset) {
  exec("DELETE FROM care_log");
  // Comparing the stamps as text would go wrong, since both 'garbage' and the +03:00 stamp sort
  // after the right answer.
  exec(
      "INSERT INTO care_log (plant_id, event_type, message, created_at) VALUES "
      "(2, 'watered', 'a', '2026-03-01T23:00:00-05:00'),"    // 04:00Z on the 2nd: the latest
      "(2, 'task_done', 'b', '2026-03-02T01:00:00+03:00'),"  // 22:00Z on the 1st
      "(2, 'note', 'c', '2026-03-09T00:00:00Z'),"            // not a watering
      "(2, 'watered', 'd', 'garbage')");
  std::optional<model::Time> newest;
  ASSERT_FALSE(store_->Transact([&](StoreTx& tx) -> Error {
    auto r = tx.NewestWatering(2);
    newest = *r;
    return r.error();
  }));
  ASSERT_TRUE(newest.has_value());
  EXPECT_EQ(model::FormatStamp(newest->UTC()), "2026-03-02T04:00:00Z");
  // Plant 5 has no entries left. newest still holds plant 2's time, so it ends up empty only if
  // the call really returns nothing, and does so without an error.
  ASSERT_FALSE(store_->Transact([&](StoreTx& tx) -> Error {
    auto r = tx.NewestWatering(5);
    newest = *r;
    return r.error();
  }));
  EXPECT_FALSE(newest.has_value());
}

}  // namespace
}  // namespace vesk::db
