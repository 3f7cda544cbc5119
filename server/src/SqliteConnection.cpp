#include "SqliteConnection.h"

#include <stdexcept>

namespace zupi::backend {

SqliteConnection::SqliteConnection(const std::string& path, bool readOnly) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (readOnly ? 0 : SQLITE_OPEN_CREATE);
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open database " + path + ": " + msg);
  }
  sqlite3_busy_timeout(db_, 5000);
  // Pages of the database file are read through a shared mapping instead of
  // being copied into each connection's cache.
  Exec("PRAGMA mmap_size=1073741824");
  // A reader's connection refuses every write, so a read that strays into
  // one fails instead of racing the writer.
  if (readOnly) Exec("PRAGMA query_only=1");
  // Readers are many and read the file through the mapping: a small cache
  // each (for pages found in the WAL) keeps the pool's memory modest.
  if (readOnly) Exec("PRAGMA cache_size=-1024");
  // Every reader maps the file again when it has grown, and unmapping a
  // mapping interrupts every core the process runs on: the connections that
  // write grow the file 8 MiB at a time, not a page at a time.
  if (!readOnly) {
    int chunk = 8 << 20;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunk);
  }
}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

SqliteQuery SqliteConnection::Prepare(const char* sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
    }
    it = statements_.emplace(sql, stmt).first;
  }
  return SqliteQuery(db_, it->second);
}

void SqliteConnection::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown";
    sqlite3_free(err);
    throw std::runtime_error("sqlite: " + msg);
  }
}

}  // namespace zupi::backend
