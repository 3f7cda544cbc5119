// One SQLite connection with its cache of prepared statements. A connection
// is used by one thread at a time (the writer's by the thread committing a
// group, a reader's by the thread that holds its slot). The cache keys on the
// address of a statement's text, so a text passed to Prepare lives as long as
// the process (a literal or a static).
#pragma once

#include <sqlite3.h>

#include <string>
#include <unordered_map>

#include "SqliteQuery.h"

namespace zupi::backend {

class SqliteConnection {
 public:
  SqliteConnection(const std::string& path, bool readOnly);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SqliteQuery Prepare(const char* sql);
  void Exec(const char* sql);
  // Exec that reports failure instead of throwing (for rollbacks).
  bool TryExec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  // True outside a transaction: SQLite also ends one by itself on some
  // errors (a full disk, an I/O error), which rolls the whole of it back.
  bool InAutocommit() const { return sqlite3_get_autocommit(db_) != 0; }
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace zupi::backend
