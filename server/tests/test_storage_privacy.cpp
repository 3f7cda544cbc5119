// What the service keeps on disk: private file modes, and device ids only as
// their hash (also after opening a database written before hashing).
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "BackendTestSupport.h"
#include "Sha256.h"
#include "SqliteStorage.h"

namespace zupi::backend::testing {
namespace {

namespace fs = std::filesystem;

// The folder is removed and not created again, so the caller gets a path that does not exist and
// the code under test has to make it.
std::string FreshFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("zupi-privacy-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  return dir.string();
}

// Only the nine permission bits are returned. A file that cannot be examined gives 0, which
// matches none of the expected modes, so a missing file fails the check.
unsigned Mode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

// A file that cannot be opened gives an empty text, not an error.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A failed ASSERT leaves only this helper; the test is marked as failed but carries on after the
// call.
void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

TEST(StoragePrivacy, TheDatabaseItsJournalAndANewFolderAreTheOwnersOnly) {
  std::string dir = FreshFolder("modes");
  std::string db = dir + "/nested/zupi.db";
  ::umask(022);
  {
    std::shared_ptr<Storage> storage = OpenSqliteStorage(db);
    BackendService service(storage, LoadGameData(ZUPI_BACKEND_DATA_DIR));
    service.Login("device-private-0001", true, false);
    // Under the umask of 022 set above, ordinary creation would give 0755 and 0644, so the storage
    // must be narrowing the modes itself. The checks run while the storage is open, because SQLite
    // normally deletes the -wal and -shm files on the last close.
    EXPECT_EQ(Mode(dir + "/nested"), 0700u);
    EXPECT_EQ(Mode(db), 0600u);
    EXPECT_EQ(Mode(db + "-wal"), 0600u);
    EXPECT_EQ(Mode(db + "-shm"), 0600u);
    // Device ids log players in: only their hash is written.
    std::string text = FileText(db) + FileText(db + "-wal");
    EXPECT_EQ(text.find("device-private-0001"), std::string::npos);
    // Finding the hash proves that the search covers the right bytes, so the missing clear id
    // means something. Fresh commits may still sit only in the -wal file, which is why both files
    // are read.
    EXPECT_NE(text.find(Sha256Hex("device-private-0001")), std::string::npos);
  }
  // A database made readable by others before is narrowed when opened.
  ::chmod(db.c_str(), 0644);
  { OpenSqliteStorage(db); }
  EXPECT_EQ(Mode(db), 0600u);
  fs::remove_all(dir);
}

TEST(StoragePrivacy, ADatabaseWithClearDeviceIdsIsHashedInPlaceAndItsPlayersKeepTheirAccounts) {
  std::string dir = FreshFolder("migrate");
  // The folder is made by hand because sqlite3_open creates a file but no directories.
  fs::create_directories(dir);
  std::string db = dir + "/old.db";
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  // The old layout has a device_id column holding the clear id, with one player in it whose
  // account must survive the change.
  Exec(raw,
       "CREATE TABLE players (player_id VARCHAR(32) PRIMARY KEY, device_id VARCHAR(128) NOT NULL UNIQUE,"
       " display_name VARCHAR(128), name_key VARCHAR(128) UNIQUE, avatar_url VARCHAR(512) NOT NULL DEFAULT '',"
       " created_at BIGINT NOT NULL, last_report_at BIGINT NOT NULL, di_credit BIGINT NOT NULL DEFAULT 0,"
       " lootbox_spins BIGINT NOT NULL DEFAULT 0, last_free_spin_day BIGINT NOT NULL DEFAULT -1);"
       "INSERT INTO players (player_id, device_id, created_at, last_report_at)"
       " VALUES ('0123456789ABCDEF', 'old-device-42', 1, 1);");
  sqlite3_close(raw);

  {
    std::shared_ptr<Storage> storage = OpenSqliteStorage(db);
    BackendService service(storage, LoadGameData(ZUPI_BACKEND_DATA_DIR));
    // The client still sends its clear id. Getting the inserted player back, with `created` false,
    // shows that the hashed row was matched and no second account was made.
    Json login = service.Login("old-device-42", false, false);
    EXPECT_EQ(login["playerId"], "0123456789ABCDEF");
    EXPECT_FALSE(login["created"].get<bool>());
  }
  { OpenSqliteStorage(db); }  // opening again migrates nothing twice
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // Preparing this statement already fails if the table has no device_hash column, so it checks
  // the new layout as well as the value.
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT device_hash FROM players", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))), Sha256Hex("old-device-42"));
  // The statement is finalized first, since sqlite3_close refuses to close a connection that still
  // has one open.
  sqlite3_finalize(stmt);
  sqlite3_close(raw);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zupi::backend::testing
