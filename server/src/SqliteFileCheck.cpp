/*
 * Opens an existing database file without creating one and sorts it into usable, damaged or left
 * alone, by SQLite's result codes and a quick_check. A separate step renames the file and its
 * companions under an unused name. Neither function calls the other, so the caller decides whether
 * a verdict leads to a move.
 */
#include "SqliteFileCheck.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace zupi::backend {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool Damaging(int code) {
  // The low byte of an extended result code is its primary code: 267 (SQLITE_CORRUPT_VTAB) gives
  // 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool AnyExists(const std::string& base) {
  std::error_code ec;
  // A failed look-up counts as taken, because a rename would replace whatever holds the name.
  if (fs::exists(base, ec) || ec) return true;
  for (const char* suffix : kCompanions)
    if (fs::exists(base + suffix, ec) || ec) return true;
  return false;
}

// Makes the renames themselves durable, as far as possible: a failure here is not reported.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// quick_check lists problems one per row, or a single "ok".
SqliteFileCheck QuickCheck(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &statement, nullptr);
  std::string report;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      report += (report.empty() ? "" : "; ") + std::string(text ? text : "");
    }
  }
  // Read before the statement is finalized; it also covers a failed prepare.
  if (rc != SQLITE_DONE) rc = sqlite3_errcode(db);
  sqlite3_finalize(statement);
  using Verdict = SqliteFileCheck::Verdict;
  if (rc != SQLITE_DONE) return {Damaging(rc) ? Verdict::kDamaged : Verdict::kLeftAlone, sqlite3_errmsg(db)};
  if (report != "ok") return {Verdict::kDamaged, "quick_check: " + report};
  return {};
}

}  // namespace

SqliteFileCheck CheckSqliteFile(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  sqlite3* db = nullptr;
  // Opening reads little or nothing of the file, so content that is no database usually shows only
  // in QuickCheck.
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  SqliteFileCheck check;
  if (rc != SQLITE_OK) {
    check = {Damaging(rc) ? SqliteFileCheck::Verdict::kDamaged : SqliteFileCheck::Verdict::kLeftAlone,
             db ? sqlite3_errmsg(db) : "out of memory"};
  } else {
    sqlite3_busy_timeout(db, 5000);
    check = QuickCheck(db);
  }
  // A failed open can still hand back a handle that must be closed; closing null does nothing.
  sqlite3_close_v2(db);
  return check;
}

// Companions go first: SQLite discards a WAL that sits beside an empty
// database, so one left behind would be lost when the new database starts.
bool MoveSqliteFileAside(const std::string& path, std::string& aside, std::string& why) {
  const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
  aside = base;
  // A taken base is followed by base.2, then base.3.
  for (int n = 2; AnyExists(aside); ++n) aside = base + "." + std::to_string(n);
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    const std::string from = path + suffix;
    if (!fs::exists(from, ec)) continue;
    // The suffix stays last, so SQLite still finds the companions beside the renamed database.
    fs::rename(from, aside + suffix, ec);
    if (ec) {
      why = "rename " + from + ": " + ec.message();
      return false;
    }
  }
  SyncFolder(fs::path(path).parent_path());
  return true;
}

}  // namespace zupi::backend
