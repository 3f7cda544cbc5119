// One prepared statement of a SqliteConnection in use: binds parameters in
// order, steps, and resets the statement (for its next use) on destruction.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace zupi::backend {

class SqliteQuery {
 public:
  // The statement is borrowed: the destructor resets it but does not finalize it, so it must
  // outlive this object.
  SqliteQuery(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteQuery() {
    sqlite3_reset(stmt_);
    // A reset keeps the bound values; without this the next use would inherit them for parameters
    // it leaves unbound.
    sqlite3_clear_bindings(stmt_);
  }
  SqliteQuery(const SqliteQuery&) = delete;
  SqliteQuery& operator=(const SqliteQuery&) = delete;

  // SQLite numbers parameters from 1, hence the increment first: Bind("a").Bind(7) fills
  // parameters 1 and 2. SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be passed.
  SqliteQuery& Bind(const std::string& text) {
    Check(sqlite3_bind_text(stmt_, ++index_, text.data(), int(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // Without this overload a literal would be ambiguous between the string and the optional string.
  // The pointer must not be null.
  SqliteQuery& Bind(const char* text) { return Bind(std::string(text)); }
  SqliteQuery& Bind(std::int64_t v) {
    Check(sqlite3_bind_int64(stmt_, ++index_, v));
    return *this;
  }
  SqliteQuery& Bind(int v) { return Bind(std::int64_t(v)); }
  SqliteQuery& BindNull() {
    Check(sqlite3_bind_null(stmt_, ++index_));
    return *this;
  }
  SqliteQuery& Bind(const std::optional<std::int64_t>& v) {
    if (v) return Bind(*v);
    Check(sqlite3_bind_null(stmt_, ++index_));
    return *this;
  }
  SqliteQuery& Bind(const std::optional<std::string>& v) {
    if (v) return Bind(*v);
    Check(sqlite3_bind_null(stmt_, ++index_));
    return *this;
  }

  // True while a row is available.
  bool Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  // Runs a statement that may violate a UNIQUE constraint; false when it did.
  bool StepUnique() {
    // A broken constraint is an expected answer here and does not throw; other failures do, as in
    // Step.
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    if (rc == SQLITE_CONSTRAINT) return false;
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  void Run() { Step(); }

  std::string Text(int col) {
    // The text is fetched before its byte count, since the fetch may convert the value. The count
    // keeps embedded zero bytes; NULL becomes an empty string.
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  std::optional<std::string> OptText(int col) {
    // The type is asked first, because it is no longer defined after a conversion.
    if (sqlite3_column_type(stmt_, col) == SQLITE_NULL) return std::nullopt;
    return Text(col);
  }
  std::int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  int Columns() { return sqlite3_column_count(stmt_); }
  std::optional<std::int64_t> OptInt(int col) {
    if (sqlite3_column_type(stmt_, col) == SQLITE_NULL) return std::nullopt;
    return Int(col);
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("sqlite bind: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  // Last parameter bound; it never goes back, so each object binds one set of values.
  int index_ = 0;
};

}  // namespace zupi::backend
