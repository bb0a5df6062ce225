#pragma once
// A thin RAII layer over the SQLite C API. Statements are always prepared and
// take their inputs as bound parameters; SQL text is never assembled from data.
//
// Threads: a Connection belongs to one thread at a time. The pool hands a
// thread a connection of its own for as long as it holds the lease, so a
// background read never shares a connection (or a transaction) with the
// event loop's writes.
//
// Writes: every transaction of a pool runs on its one writer connection, so
// that connection's `PRAGMA data_version` moves only when another process
// (or a connection outside the pool) commits: DataVersion() tells other
// writers' changes from our own.
//
//   auto r = pool.Exec("UPDATE plants SET name = ? WHERE id = ?", {name, id});
//   Error e = pool.Query("SELECT id, name FROM plants", {}, [&](const Row& row) {
//     ids.push_back(row.Int64(0));
//     return Error{};
//   });

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/error.hpp"

namespace vesk::db {

// One bound parameter.
class Value {
 public:
  Value() = default;        // NULL
  Value(std::nullptr_t) {}  // NOLINT
  template <class T>
  requires std::is_integral_v<T> Value(T v)
      : v_(static_cast<int64_t>(v)) {}               // NOLINT: bool binds as 0 or 1
  Value(double v) : v_(v) {}                         // NOLINT
  Value(std::string_view v) : v_(std::string(v)) {}  // NOLINT
  Value(const char* v) : v_(std::string(v)) {}       // NOLINT
  Value(const std::string& v) : v_(v) {}             // NOLINT
  Value(std::string&& v) : v_(std::move(v)) {}       // NOLINT

  const std::variant<std::nullptr_t, int64_t, double, std::string>& get() const { return v_; }

  // Same storage class and same value: how a stored row is compared exactly.
  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::nullptr_t, int64_t, double, std::string> v_{nullptr};
};

using Params = std::vector<Value>;

// What a write statement did.
struct ExecResult {
  int64_t RowsAffected = 0;
  int64_t LastInsertID = 0;
};

// The current row of a stepping statement; valid only inside the row callback.
class Row {
 public:
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}
  int ColumnCount() const;
  bool IsNull(int col) const;
  int64_t Int64(int col) const;  // SQLite's own conversion for non-integers
  double Double(int col) const;
  std::string Text(int col) const;
  // The text in SQLite's own buffer, good until the row moves on: read
  // without a copy.
  std::string_view TextView(int col) const;
  std::string ColumnName(int col) const;
  // The column exactly as stored: its storage class and value (a blob is
  // read as its bytes in a text value).
  Value Stored(int col) const;

  // Strict reads for records: a NULL, a text that is not a number, or a
  // fraction where an integer belongs is an error naming the column, where
  // the plain accessors above would quietly give 0. A value of the column's
  // own type, as nearly every one is, is read here without a call of ours;
  // every other goes the long way. Each column's value is fetched once: the
  // connections run without SQLite's mutex, where that is allowed.
  Error ScanInt64(int col, int64_t& out) const {
    sqlite3_value* v = sqlite3_column_value(stmt_, col);
    if (sqlite3_value_type(v) != SQLITE_INTEGER) return scanInt64(col, v, out);
    out = sqlite3_value_int64(v);
    return {};
  }
  Error ScanInt(int col, int& out) const {
    int64_t v = 0;
    if (Error err = ScanInt64(col, v)) return err;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      return scanError(col, "a 32-bit integer");
    }
    out = static_cast<int>(v);
    return {};
  }
  Error ScanDouble(int col, double& out) const {
    sqlite3_value* v = sqlite3_column_value(stmt_, col);
    const int type = sqlite3_value_type(v);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return scanDouble(col, v, out);
    out = sqlite3_value_double(v);
    return {};
  }
  Error ScanText(int col, std::string& out) const {
    std::string_view text;
    if (Error err = ScanTextView(col, text)) return err;
    out.assign(text);
    return {};
  }
  // The same, without a copy: good until the row moves on.
  Error ScanTextView(int col, std::string_view& out) const {
    sqlite3_value* v = sqlite3_column_value(stmt_, col);
    const unsigned char* text = sqlite3_value_text(v);
    if (text == nullptr) return scanTextView(col, v, out);
    out = {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(v))};
    return {};
  }

 private:
  // The long ways, for the values the inline reads leave.
  Error scanInt64(int col, sqlite3_value* v, int64_t& out) const;
  Error scanDouble(int col, sqlite3_value* v, double& out) const;
  Error scanTextView(int col, sqlite3_value* v, std::string_view& out) const;
  Error scanError(int col, std::string_view want) const;
  sqlite3_stmt* stmt_;
};

// Called once per result row; a returned error stops the query and is passed on.
using RowFunc = std::function<Error(const Row&)>;

// The message of the error returned when a single-row query finds nothing.
inline constexpr std::string_view kNoRowsMessage = "sql: no rows in result set";

class Statement {
 public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binds params to ?1..?n; their number must match the statement's.
  Error Bind(const Params& params);
  // Advances to the next row: true when a row is ready, false when done.
  Result<bool> Step();
  Row CurrentRow() const { return Row(stmt_); }
  // Ready to run again with new parameters.
  void Reset();

 private:
  friend class Connection;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
 public:
  // Opens (creating if missing) the database file at path, read-write, with a
  // 5 s busy timeout, foreign-key enforcement off and synchronous=NORMAL.
  static Result<std::unique_ptr<Connection>> Open(const std::string& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Closes now and reports what closing said; the destructor does the same silently.
  Error Close();

  Result<Statement> Prepare(std::string_view sql);
  // Runs one statement (a row it may yield is ignored).
  Result<ExecResult> Exec(std::string_view sql, const Params& params = {});
  // Runs a batch of statements without parameters (schema, pragmas).
  Error ExecScript(std::string_view sql);
  Error Query(std::string_view sql, const Params& params, const RowFunc& onRow);
  // Exactly the first row; none gives an Error with Code::NoRows.
  Error QueryRow(std::string_view sql, const Params& params, const RowFunc& onRow);

  // Runs body inside BEGIN IMMEDIATE ... COMMIT; any error rolls everything back.
  Error Transaction(const std::function<Error(Connection&)>& body);

  bool InTransaction() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  Error lastError() const;
  sqlite3* db_ = nullptr;
};

class ConnectionPool;

// A connection borrowed from the pool; returned to it when the lease ends.
class PooledConnection {
 public:
  PooledConnection() = default;
  PooledConnection(PooledConnection&& other) noexcept = default;
  PooledConnection& operator=(PooledConnection&& other) noexcept;
  PooledConnection(const PooledConnection&) = delete;
  PooledConnection& operator=(const PooledConnection&) = delete;
  ~PooledConnection();

  Connection* operator->() const { return conn_.get(); }
  Connection& operator*() const { return *conn_; }

 private:
  friend class ConnectionPool;
  PooledConnection(ConnectionPool* pool, std::unique_ptr<Connection> conn)
      : pool_(pool), conn_(std::move(conn)) {}
  void release();
  ConnectionPool* pool_ = nullptr;
  std::unique_ptr<Connection> conn_;
};

// Connections to one database file, opened on demand. Safe to use from any
// number of threads; each call works on a connection no other thread holds.
class ConnectionPool {
 public:
  // Opens nothing yet; the first use (or Ping) opens the first connection.
  static std::unique_ptr<ConnectionPool> Create(std::string path, int maxIdle = 4);
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  Result<PooledConnection> Acquire();
  // Opens a connection if none is idle, which creates the file when missing.
  Error Ping();
  // Closes every idle connection; leases still out are closed when returned.
  // Nothing may be acquired afterwards.
  Error Close();

  // One-call forms: acquire, run, return the connection.
  Result<ExecResult> Exec(std::string_view sql, const Params& params = {});
  Error ExecScript(std::string_view sql);
  Error Query(std::string_view sql, const Params& params, const RowFunc& onRow);
  Error QueryRow(std::string_view sql, const Params& params, const RowFunc& onRow);
  // On the writer connection; one at a time, callers wait for each other.
  // body must not start another transaction of this pool.
  Error Transaction(const std::function<Error(Connection&)>& body);
  // A number that changes whenever someone other than this pool has
  // committed since the last call; it reads shared memory, not the file.
  Result<int64_t> DataVersion();

 private:
  friend class PooledConnection;
  ConnectionPool(std::string path, int maxIdle) : path_(std::move(path)), maxIdle_(maxIdle) {}
  void giveBack(std::unique_ptr<Connection> conn);
  // The writer, opened at its first use; the caller holds writerMu_.
  Result<Connection*> writer();

  std::string path_;
  int maxIdle_;
  std::mutex mu_;
  std::vector<std::unique_ptr<Connection>> idle_;
  bool closed_ = false;
  std::mutex writerMu_;
  std::unique_ptr<Connection> writer_;
  std::optional<Statement> dataVersion_;
};

}  // namespace vesk::db
