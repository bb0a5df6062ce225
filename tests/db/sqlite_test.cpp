/*
 * Tests the SQLite layer on a throwaway database: strict reading of column values, refusal of
 * misused statements, rollback, and the leasing of pooled connections. Each test starts with its
 * own pool and an empty table t, and several count its rows to show that a failed or abandoned
 * write left nothing behind. An Error is true when something failed, so EXPECT_FALSE on one means
 * success.
 */
#include "db/sqlite.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace vesk::db {
namespace {

class SqliteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vesk-sqlite-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    pool_ = ConnectionPool::Create(dir_ + "/t.db");
    // The column has no declared type, so SQLite stores each value as given instead of converting
    // it.
    ASSERT_FALSE(pool_->ExecScript("CREATE TABLE t (v)"));
  }
  void TearDown() override {
    // Drop the pool before its files are removed, so no connection is still open on them.
    pool_.reset();
    std::filesystem::remove_all(dir_);
  }

  int64_t rows() {
    // Starts at -1 so that a callback that never ran cannot pass for an empty table.
    int64_t n = -1;
    EXPECT_FALSE(pool_->QueryRow("SELECT COUNT(*) FROM t", {}, [&](const Row& r) {
      n = r.Int64(0);
      return Error{};
    }));
    return n;
  }

  std::string dir_;
  std::unique_ptr<ConnectionPool> pool_;
};

TEST_F(SqliteTest, StrictScansRejectWhatTheyCannotRead) {
  // Numbers are accepted only when nothing is lost: 2.0 reads as 2, but 2.5 is no integer, and
  // 5000000000 fits 64 bits but not an int, whose limit is 2147483647. Text must be a number in
  // full, so '7' passes and '7 ' does not. NULL fails every scan, even the text one.
  struct Case {
    const char* literal;
    bool int64Ok, intOk, doubleOk, textOk;
    int64_t asInt;
  } cases[] = {
      {"7", true, true, true, true, 7},
      {"'7'", true, true, true, true, 7},
      {"2.0", true, true, true, true, 2},
      {"2.5", false, false, true, true, 0},
      {"'weekly'", false, false, false, true, 0},
      {"''", false, false, false, true, 0},
      {"'7 '", false, false, false, true, 0},
      {"NULL", false, false, false, false, 0},
      {"5000000000", true, false, true, true, 5000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    Error err =
        pool_->QueryRow(std::string("SELECT ") + c.literal + " AS col", {}, [&](const Row& row) {
          int64_t i64 = 0;
          int i32 = 0;
          double d = 0;
          std::string s;
          Error e64 = row.ScanInt64(0, i64);
          EXPECT_EQ(!e64, c.int64Ok) << e64.message();
          if (!e64) {
            EXPECT_EQ(i64, c.asInt);
          }
          EXPECT_EQ(!row.ScanInt(0, i32), c.intOk);
          EXPECT_EQ(!row.ScanDouble(0, d), c.doubleOk);
          EXPECT_EQ(!row.ScanText(0, s), c.textOk);
          if (e64) {
            // The query names its column col, so the error can be checked for saying which column
            // was at fault.
            EXPECT_NE(e64.message().find("\"col\""), std::string::npos) << e64.message();
          }
          return Error{};
        });
    // The callback keeps the scan errors to itself and returns success, so a failure here comes
    // from the query.
    EXPECT_FALSE(err) << err.message();
  }
}

TEST_F(SqliteTest, MisusedStatementsFailWithoutRunningAnything) {
  struct Case {
    const char* sql;
    Params params;
    const char* want;
  } cases[] = {
      {"INSERT INTO t VALUES (?)", {}, "expected 1 arguments, got 0"},
      {"INSERT INTO t VALUES (?)", {1, 2}, "expected 1 arguments, got 2"},
      {"INSERT INTO t VALUES (1); DELETE FROM t", {}, "more than one statement"},
      {"  ", {}, "empty statement"},
      {"INSERT INTO missing VALUES (1)", {}, "no such table"},
  };
  for (const Case& c : cases) {
    auto r = pool_->Exec(c.sql, c.params);
    ASSERT_FALSE(r.has_value()) << c.sql;
    EXPECT_NE(r.error().message().find(c.want), std::string::npos) << r.error().message();
  }
  // The INSERT before the semicolon in the third case is valid alone, so a zero count shows that
  // its first half was not run either.
  EXPECT_EQ(rows(), 0);
  // A trailing semicolon and space do not count as a second statement.
  auto r = pool_->Exec("INSERT INTO t VALUES (?); ", {"ok"});
  ASSERT_TRUE(r.has_value()) << r.error().message();
  EXPECT_EQ(r->RowsAffected, 1);
  EXPECT_EQ(r->LastInsertID, 1);
}

TEST_F(SqliteTest, TransactionsRollBackOnErrorAndLeasesNeverCarryOne) {
  Error err = pool_->Transaction([](Connection& c) -> Error {
    if (auto r = c.Exec("INSERT INTO t VALUES (1)"); !r) return r.error();
    return Error::New("stop");
  });
  EXPECT_EQ(err.message(), "stop");
  EXPECT_EQ(rows(), 0);

  {
    auto lease = pool_->Acquire();
    ASSERT_TRUE(lease.has_value());
    // The transaction is deliberately left open, so the lease ends at the brace with an
    // uncommitted row.
    ASSERT_FALSE((*lease)->ExecScript("BEGIN; INSERT INTO t VALUES (2);"));
  }  // dropped mid-transaction
  auto next = pool_->Acquire();
  ASSERT_TRUE(next.has_value());
  EXPECT_FALSE((*next)->InTransaction());
  EXPECT_EQ(rows(), 0);
}

TEST_F(SqliteTest, ConcurrentLeasesAreDistinctConnectionsAndCloseEndsThePool) {
  auto a = pool_->Acquire();
  auto b = pool_->Acquire();
  ASSERT_TRUE(a.has_value() && b.has_value());
  // Both leases are held at once, which is why they cannot share a connection.
  EXPECT_NE((*a)->handle(), (*b)->handle());
  // Gives both leases back before the pool is closed.
  a = {};
  b = {};
  EXPECT_FALSE(pool_->Close());
  auto late = pool_->Acquire();
  EXPECT_FALSE(late.has_value());
}

}  // namespace
}  // namespace vesk::db
