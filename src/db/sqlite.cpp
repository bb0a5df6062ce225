#include "db/sqlite.hpp"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace vesk::db {
namespace {

constexpr int kBusyTimeoutMs = 5000;

Error errorOf(sqlite3* db) {
  if (db == nullptr) return Error::New("out of memory");
  std::string message = sqlite3_errmsg(db);
  // The OS reason tells "is a directory" from "permission denied".
  int primary = sqlite3_errcode(db) & 0xff;
  int sys = sqlite3_system_errno(db);
  if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && sys != 0) {
    std::string reason = std::strerror(sys);
    if (!reason.empty())
      reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    message += ": " + reason;
  }
  return Error::New(std::move(message),
                    primary == SQLITE_BUSY ? Error::Code::Busy : Error::Code::Generic);
}

bool onlySeparators(const char* tail) {
  for (; tail != nullptr && *tail != '\0'; ++tail) {
    if (!std::isspace(static_cast<unsigned char>(*tail)) && *tail != ';') return false;
  }
  return true;
}

}  // namespace

// ---- Row ----

namespace {

// A value's text; NULL reads as none.
std::string_view valueText(sqlite3_value* v) {
  const unsigned char* text = sqlite3_value_text(v);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(v))};
}

}  // namespace

int Row::ColumnCount() const { return sqlite3_column_count(stmt_); }
bool Row::IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
int64_t Row::Int64(int col) const { return sqlite3_column_int64(stmt_, col); }
double Row::Double(int col) const { return sqlite3_column_double(stmt_, col); }

std::string Row::Text(int col) const { return std::string(TextView(col)); }

std::string_view Row::TextView(int col) const {
  return valueText(sqlite3_column_value(stmt_, col));
}

std::string Row::ColumnName(int col) const {
  const char* name = sqlite3_column_name(stmt_, col);
  return name != nullptr ? name : std::to_string(col);
}

Value Row::Stored(int col) const {
  switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: return Value(Int64(col));
    case SQLITE_FLOAT: return Value(Double(col));
    default: return Value(Text(col));
  }
}

Error Row::scanError(int col, std::string_view want) const {
  std::string got = IsNull(col) ? "NULL" : "\"" + Text(col) + "\"";
  return Error::New("sql: scan error on column \"" + ColumnName(col) + "\": cannot read " + got +
                    " as " + std::string(want));
}

// A number stored as text reads only when the whole text is that number.
template <class T>
bool parseWholeText(std::string_view text, T& out) {
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

Error Row::scanInt64(int col, sqlite3_value* v, int64_t& out) const {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out = sqlite3_value_int64(v); return {};
    case SQLITE_FLOAT: {
      double d = sqlite3_value_double(v);
      if (d != std::trunc(d) || d < -9.2e18 || d > 9.2e18) return scanError(col, "an integer");
      out = static_cast<int64_t>(d);
      return {};
    }
    case SQLITE_TEXT:
      return parseWholeText(valueText(v), out) ? Error{} : scanError(col, "an integer");
    default: return scanError(col, "an integer");
  }
}

Error Row::scanDouble(int col, sqlite3_value* v, double& out) const {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: out = sqlite3_value_double(v); return {};
    case SQLITE_TEXT:
      return parseWholeText(valueText(v), out) ? Error{} : scanError(col, "a number");
    default: return scanError(col, "a number");
  }
}

Error Row::scanTextView(int col, sqlite3_value* v, std::string_view& out) const {
  // No text pointer: NULL, or no memory to convert the value, which reads as none.
  if (sqlite3_value_type(v) == SQLITE_NULL) return scanError(col, "text");
  out = {};
  return {};
}

// ---- Statement ----

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

Error Statement::Bind(const Params& params) {
  int want = sqlite3_bind_parameter_count(stmt_);
  if (static_cast<size_t>(want) != params.size()) {
    return Error::New("sql: expected " + std::to_string(want) + " arguments, got " +
                      std::to_string(params.size()));
  }
  for (int i = 0; i < want; ++i) {
    int index = i + 1;
    int rc = std::visit(
        [&](const auto& v) -> int {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return sqlite3_bind_null(stmt_, index);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            return sqlite3_bind_int64(stmt_, index, v);
          } else if constexpr (std::is_same_v<T, double>) {
            return sqlite3_bind_double(stmt_, index, v);
          } else {
            return sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
          }
        },
        params[static_cast<size_t>(i)].get());
    if (rc != SQLITE_OK) return errorOf(db_);
  }
  return {};
}

Result<bool> Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return errorOf(db_);
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// ---- Connection ----

namespace {

// Set before SQLite first starts; a process that started it already keeps them.
//  - Memory statistics make every allocation take one process-wide lock, and
//    two connections reading at once then mostly wait on each other. Nothing
//    here reads them.
//  - No page-cache slots set aside up front: every connection wrote twenty of
//    them (about 90 KB) at its first read, and first touches of memory are a
//    large part of a short run. Pages are allocated as they are read instead.
void configureSQLiteOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
  });
}

}  // namespace

Result<std::unique_ptr<Connection>> Connection::Open(const std::string& path) {
  configureSQLiteOnce();
  // A relative name beginning with "file:" would otherwise read as a URI.
  std::string name = path.rfind("file:", 0) == 0 ? "./" + path : path;
  sqlite3* raw = nullptr;
  // The pool leases a connection to one thread at a time, so SQLite's own
  // per-call locking of the connection would be pure overhead.
  int rc =
      sqlite3_open_v2(name.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Error err = errorOf(raw);
    sqlite3_close(raw);
    return err;
  }
  std::unique_ptr<Connection> conn(new Connection(raw));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Enforcement stays off: the program keeps care_log and plants consistent itself.
  if (Error err = conn->ExecScript("PRAGMA foreign_keys=OFF; PRAGMA synchronous=NORMAL;")) {
    return err;
  }
  return conn;
}

Connection::~Connection() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
}

Error Connection::Close() {
  if (db_ == nullptr) return {};
  int rc = sqlite3_close(db_);
  if (rc != SQLITE_OK) {
    Error err = errorOf(db_);
    sqlite3_close_v2(db_);  // still release it once its statements are gone
    db_ = nullptr;
    return err;
  }
  db_ = nullptr;
  return {};
}

Error Connection::lastError() const { return errorOf(db_); }

bool Connection::InTransaction() const {
  return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

Result<Statement> Connection::Prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
  if (rc != SQLITE_OK) return lastError();
  Statement st(db_, stmt);
  if (stmt == nullptr) return Error::New("sql: empty statement");
  // Only one statement per call: anything after it would be silently skipped.
  std::string rest(tail, static_cast<size_t>(sql.data() + sql.size() - tail));
  if (!onlySeparators(rest.c_str())) return Error::New("sql: more than one statement");
  return st;
}

Result<ExecResult> Connection::Exec(std::string_view sql, const Params& params) {
  auto st = Prepare(sql);
  if (!st) return st.error();
  if (Error err = st->Bind(params)) return err;
  while (true) {
    auto more = st->Step();
    if (!more) return more.error();
    if (!*more) break;
  }
  return ExecResult{sqlite3_changes64(db_), sqlite3_last_insert_rowid(db_)};
}

Error Connection::ExecScript(std::string_view sql) {
  std::string text(sql);
  char* message = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  Error err = message != nullptr
                  ? Error::New(message, (rc & 0xff) == SQLITE_BUSY ? Error::Code::Busy
                                                                   : Error::Code::Generic)
                  : lastError();
  sqlite3_free(message);
  return err;
}

Error Connection::Query(std::string_view sql, const Params& params, const RowFunc& onRow) {
  auto st = Prepare(sql);
  if (!st) return st.error();
  if (Error err = st->Bind(params)) return err;
  while (true) {
    auto more = st->Step();
    if (!more) return more.error();
    if (!*more) return {};
    if (Error err = onRow(st->CurrentRow())) return err;
  }
}

Error Connection::QueryRow(std::string_view sql, const Params& params, const RowFunc& onRow) {
  auto st = Prepare(sql);
  if (!st) return st.error();
  if (Error err = st->Bind(params)) return err;
  auto more = st->Step();
  if (!more) return more.error();
  if (!*more) return Error::New(std::string(kNoRowsMessage), Error::Code::NoRows);
  return onRow(st->CurrentRow());
}

Error Connection::Transaction(const std::function<Error(Connection&)>& body) {
  // IMMEDIATE takes the write lock up front, so the busy timeout covers waiting
  // for it instead of failing half-way through.
  if (Error err = ExecScript("BEGIN IMMEDIATE")) return err;
  Error err = body(*this);
  if (!err) {
    err = ExecScript("COMMIT");
    if (!err) return {};
  }
  // Best effort: the failure that got us here is the one to report.
  if (InTransaction()) (void)ExecScript("ROLLBACK");
  return err;
}

// ---- PooledConnection ----

PooledConnection& PooledConnection::operator=(PooledConnection&& other) noexcept {
  if (this != &other) {
    release();
    pool_ = other.pool_;
    conn_ = std::move(other.conn_);
  }
  return *this;
}

PooledConnection::~PooledConnection() { release(); }

void PooledConnection::release() {
  if (conn_ != nullptr && pool_ != nullptr) pool_->giveBack(std::move(conn_));
  conn_.reset();
}

// ---- ConnectionPool ----

std::unique_ptr<ConnectionPool> ConnectionPool::Create(std::string path, int maxIdle) {
  return std::unique_ptr<ConnectionPool>(
      new ConnectionPool(std::move(path), maxIdle < 1 ? 1 : maxIdle));
}

ConnectionPool::~ConnectionPool() { (void)Close(); }  // nobody is left to tell

Result<PooledConnection> ConnectionPool::Acquire() {
  {
    std::lock_guard lock(mu_);
    if (closed_) return Error::New("sql: database is closed");
    if (!idle_.empty()) {
      std::unique_ptr<Connection> conn = std::move(idle_.back());
      idle_.pop_back();
      return PooledConnection(this, std::move(conn));
    }
  }
  auto conn = Connection::Open(path_);
  if (!conn) return conn.error();
  return PooledConnection(this, std::move(*conn));
}

void ConnectionPool::giveBack(std::unique_ptr<Connection> conn) {
  // A lease must never hand an open transaction to the next borrower.
  // Returned from a destructor or a move: nobody is left to tell of a failure.
  if (conn->InTransaction()) (void)conn->ExecScript("ROLLBACK");
  {
    std::lock_guard lock(mu_);
    if (!closed_ && static_cast<int>(idle_.size()) < maxIdle_) {
      idle_.push_back(std::move(conn));
      return;
    }
  }
  (void)conn->Close();  // a spare connection; nobody waits on its close
}

Error ConnectionPool::Ping() {
  auto conn = Acquire();
  return conn.error();
}

Error ConnectionPool::Close() {
  std::vector<std::unique_ptr<Connection>> idle;
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    idle.swap(idle_);
  }
  {
    std::lock_guard lock(writerMu_);
    dataVersion_.reset();  // a statement left open would keep the writer from closing
    if (writer_ != nullptr) idle.push_back(std::move(writer_));
  }
  Error first;
  for (auto& conn : idle) {
    Error err = conn->Close();
    if (err && !first) first = err;
  }
  return first;
}

Result<ExecResult> ConnectionPool::Exec(std::string_view sql, const Params& params) {
  auto conn = Acquire();
  if (!conn) return conn.error();
  return (*conn)->Exec(sql, params);
}

Error ConnectionPool::ExecScript(std::string_view sql) {
  auto conn = Acquire();
  if (!conn) return conn.error();
  return (*conn)->ExecScript(sql);
}

Error ConnectionPool::Query(std::string_view sql, const Params& params, const RowFunc& onRow) {
  auto conn = Acquire();
  if (!conn) return conn.error();
  return (*conn)->Query(sql, params, onRow);
}

Error ConnectionPool::QueryRow(std::string_view sql, const Params& params, const RowFunc& onRow) {
  auto conn = Acquire();
  if (!conn) return conn.error();
  return (*conn)->QueryRow(sql, params, onRow);
}

Result<Connection*> ConnectionPool::writer() {
  if (writer_ != nullptr) return writer_.get();
  {
    std::lock_guard lock(mu_);
    if (closed_) return Error::New("sql: database is closed");
  }
  auto conn = Connection::Open(path_);
  if (!conn) return conn.error();
  writer_ = std::move(*conn);
  return writer_.get();
}

Error ConnectionPool::Transaction(const std::function<Error(Connection&)>& body) {
  std::lock_guard lock(writerMu_);
  Result<Connection*> conn = writer();
  if (!conn) return conn.error();
  return (*conn)->Transaction(body);
}

Result<int64_t> ConnectionPool::DataVersion() {
  std::lock_guard lock(writerMu_);
  Result<Connection*> conn = writer();
  if (!conn) return conn.error();
  if (!dataVersion_) {
    Result<Statement> st = (*conn)->Prepare("PRAGMA data_version");
    if (!st) return st.error();
    dataVersion_ = std::move(*st);
  }
  Statement& st = *dataVersion_;
  Result<bool> row = st.Step();
  int64_t version = 0;
  if (row && *row) version = st.CurrentRow().Int64(0);
  st.Reset();
  if (!row) return row.error();
  if (!*row) return Error::New("sql: data_version gave no row");
  return version;
}

}  // namespace vesk::db
