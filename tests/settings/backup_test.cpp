// Backups of the database and the settings file, made through an open Store.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/store.hpp"
#include "fixtures.hpp"

namespace vesk::db {
namespace {

// Makes backups through an open Store in a temporary data directory, then checks the copies
// without the Store: plants are counted over a separate read-only connection and settings files
// are compared as text. The fixture owns the Store, so a reference from open() lasts only until
// the next open() or the end of the test. An Error converts to true on failure, so ASSERT_FALSE
// around a Store call means that the call must succeed.
class BackupTest : public vesk::testing::StoreDirTest {
 protected:
  static long long plantCount(const std::string& dbFile) {
    return queryInt(dbFile, "SELECT COUNT(*) FROM plants");
  }
};

TEST_F(BackupTest, FirstBackupOnAFreshInstallCreatesTheSettingsFileToo) {
  Store& store = open(root_);
  ASSERT_FALSE(exists(path("settings.toml")));

  ASSERT_FALSE(store.BackupTo(path("data.db.bak")));
  // This test saves no plant, so the 9 rows are the ones a new database starts with. The counts
  // below rest on the same number.
  EXPECT_EQ(plantCount(path("data.db.bak")), 9);
  EXPECT_EQ(readFile(path("settings.toml")), vesk::testing::kDefaultSettingsFile);
  EXPECT_EQ(readFile(path("settings.toml.bak")), vesk::testing::kDefaultSettingsFile);
}

TEST_F(BackupTest, SecondBackupReplacesBothFilesAndLeavesNoTemporaries) {
  Store& store = open(root_);
  ASSERT_FALSE(store.BackupTo(path("data.db.bak")));

  model::Plant plant;
  plant.Name = "Fern";
  plant.Location = "hall";
  plant.BaseIntervalDays = 5;
  ASSERT_FALSE(store.SavePlant(plant));
  ASSERT_FALSE(store.SetFastBoot(true));
  ASSERT_FALSE(store.BackupTo(path("data.db.bak")));

  // The 9 initial plants plus the Fern; 9 here would mean that the first backup was still in
  // place.
  EXPECT_EQ(plantCount(path("data.db.bak")), 10);
  EXPECT_EQ(readFile(path("settings.toml.bak")), readFile(path("settings.toml")));
  EXPECT_NE(readFile(path("settings.toml.bak")).find("fast_boot = true"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(BackupTest, ApostropheInTheDirectoryIsHarmless) {
  // An apostrophe ends an SQL string literal, so a path put into a statement unescaped would break
  // there.
  const std::string dir = path("o'brien/.config/vesk");
  Store& store = open(dir);
  ASSERT_FALSE(store.BackupTo(dir + "/data.db.bak"));
  EXPECT_EQ(plantCount(dir + "/data.db.bak"), 9);
  EXPECT_TRUE(exists(dir + "/settings.toml.bak"));
}

TEST_F(BackupTest, DirectoryInPlaceOfTheDatabaseBackupFailsWithoutASettingsCopy) {
  Store& store = open(root_);
  // A file cannot be renamed over a directory, and the child inside shows afterwards that nothing
  // was cleared to make room.
  std::filesystem::create_directories(path("data.db.bak/keep"));

  Error err = store.BackupTo(path("data.db.bak"));
  ASSERT_TRUE(err);
  EXPECT_NE(err.message().find("data.db.bak"), std::string::npos) << err.message();
  // The settings copy must not appear beside a database copy that failed.
  EXPECT_FALSE(exists(path("settings.toml.bak")));
  EXPECT_TRUE(exists(path("data.db.bak/keep")));
}

TEST_F(BackupTest, BackupIntoANewDirectoryCreatesIt) {
  Store& store = open(root_);
  const std::string target = path("backups/2024/data.db.bak");
  ASSERT_FALSE(store.BackupTo(target));
  EXPECT_EQ(plantCount(target), 9);
  EXPECT_EQ(readFile(path("backups/2024/settings.toml.bak")), readFile(path("settings.toml")));
}

TEST_F(BackupTest, PathsOfTheBackups) {
  // Only the directory part is kept, so the name of the database backup has no effect. A bare name
  // gives a bare name, with no "./" added.
  struct Case {
    const char* databaseBackup;
    const char* want;
  } cases[] = {
      {"/x/y/anything.bak", "/x/y/settings.toml.bak"},
      {"/a.bak", "/settings.toml.bak"},
      {"anything.bak", "settings.toml.bak"},
      {"rel/dir/data.db.bak", "rel/dir/settings.toml.bak"},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsBackupPathFor(c.databaseBackup), c.want);

  Result<std::string> def = DefaultBackupPath();
  ASSERT_TRUE(def.has_value());
  // HOME is root_ here and the XDG variables are unset, which makes the default path predictable.
  EXPECT_EQ(*def, root_ + "/.config/vesk/data.db.bak");

  Store& store = open(path("data"));
  // The settings backup follows the directory of the open database, not the default one under
  // HOME.
  EXPECT_EQ(store.SettingsBackupFilePath(), path("data/settings.toml.bak"));
}

}  // namespace
}  // namespace vesk::db
