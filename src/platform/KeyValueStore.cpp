#include "platform/KeyValueStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/Host.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int64_t, std::string>;

// The CHECK keeps the table to the two value types the game knows, whatever writes to it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") WITHOUT ROWID";

// A second game instance (or a --dump-store run) may hold the lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// A file that is busy, read-only or failing I/O may be perfectly healthy: leave it where it is
// and let the next start try again. Anything else means the file cannot serve as our store.
bool LeaveFileAlone(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
      return true;
    default:
      return false;
  }
}

bool Exec(sqlite3* db, const char* sql, std::string& why) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  why = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return false;
}

// Runs a statement that returns one text row (a pragma) and hands back that text.
std::optional<std::string> QueryText(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* statement = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return std::nullopt;
  std::optional<std::string> text;
  rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    text = chars ? chars : "";
    rc = SQLITE_OK;
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_finalize(statement);
  return text;
}

// quick_check lists problems one per row, or a single "ok".
bool QuickCheck(sqlite3* db, std::string& why, int& rc) {
  sqlite3_stmt* statement = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(5)", -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    why = "quick_check: " + ErrorText(db);
    return false;
  }
  std::string report;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (!report.empty()) report += "; ";
    report += chars ? chars : "";
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) {
    why = "quick_check: " + ErrorText(db);
    return false;
  }
  rc = SQLITE_OK;
  if (report == "ok") return true;
  rc = SQLITE_CORRUPT;
  why = "quick_check failed: " + report;
  return false;
}

// A store file holds nothing but the one table, exactly as kSchema makes it (an empty file is
// a new store). Anything else is another program's database or a damaged store: using it
// would read as empty and write first-run values over it. rc is set when reading fails.
bool CheckShape(sqlite3* db, std::string& why, int& rc) {
  std::string expected = kSchema;
  const std::string ifNotExists = "IF NOT EXISTS ";
  expected.erase(expected.find(ifNotExists), ifNotExists.size());  // SQLite keeps the text without it
  sqlite3_stmt* statement = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    why = "reading its tables: " + ErrorText(db);
    return false;
  }
  std::string found;
  bool ours = false;
  int objects = 0;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto text = [&](int column) {
      const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return std::string(chars ? chars : "");
    };
    ++objects;
    ours = text(0) == "table" && text(1) == "kv" && text(2) == expected;
    found += (found.empty() ? "" : ", ") + text(0) + " " + text(1);
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) {
    why = "reading its tables: " + ErrorText(db);
    return false;
  }
  rc = SQLITE_OK;
  if (objects == 0 || (objects == 1 && ours)) return true;
  rc = SQLITE_CORRUPT;
  why = objects == 1 && found == "table kv" ? "its table kv has another shape"
                                            : "it holds other tables than the store's (" + found + ")";
  return false;
}

void BindKey(sqlite3_stmt* statement, const std::string& key) {
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string ColumnString(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  return bytes ? std::string(bytes, static_cast<size_t>(size)) : std::string();
}

std::optional<Value> ColumnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return Value(static_cast<int64_t>(sqlite3_column_int64(statement, column)));
    case SQLITE_TEXT:
      return Value(ColumnString(statement, column));
    default:
      return std::nullopt;
  }
}

void ResetStatement(sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

// Makes a just-created or renamed directory entry survive a power cut, not only a kill.
void SyncDirectory(const fs::path& directory) {
  const fs::path target = directory.empty() ? fs::path(".") : directory;
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool CreateFolders(const fs::path& folder, std::string& why) {
  fs::path current;
  for (const fs::path& part : folder) {
    current /= part;
    std::error_code ec;
    if (fs::is_directory(current, ec)) continue;
    // The store holds the device's login to the backend: folders made for it are the user's only.
    ec.clear();
    if (::mkdir(current.c_str(), 0700) != 0) ec.assign(errno, std::generic_category());
    if (ec || !fs::is_directory(current)) {
      why =
          "cannot create folder " + current.string() + ": " + (ec ? ec.message() : std::string("a file is in the way"));
      return false;
    }
    SyncDirectory(current.parent_path());
  }
  return true;
}

// The store file and its WAL and shared-memory companions (SQLite gives them the file's mode)
// are created 0600; a data folder or files left readable by others are narrowed.
void MakePrivate(const std::string& folder, const std::string& path) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(folder.c_str(), st.st_mode & 0700);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = path + suffix;
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), st.st_mode & 0700);
  }
}

bool AnyExists(const std::string& base) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (fs::exists(base + suffix, ec) || ec) return true;
  }
  return false;
}

// Two failures within one second must not overwrite the first file set aside.
std::string FreeAsideName(const std::string& path) {
  const std::string base = path + ".corrupt-" + std::to_string(std::time(nullptr));
  std::string name = base;
  for (int n = 2; AnyExists(name); ++n) name = base + "." + std::to_string(n);
  return name;
}

void LogToStderr(int level, const std::string& message) {
  if (level < KeyValueStore::kWarning) return;
  std::cerr << (level >= KeyValueStore::kError ? "error: " : "warning: ") << message << '\n';
}

}  // namespace

KeyValueStore::KeyValueStore(std::string folder, LogFn log)
    : folder_(std::move(folder)),
      path_((fs::path(folder_) / "store.db").string()),
      log_(log ? std::move(log) : LogFn(LogToStderr)) {
  std::string why;
  if (!CreateFolders(folder_, why)) {
    Log(kError, "Key-value store " + path_ + " cannot be used (" + why + "); running in memory, nothing will be saved");
    OpenInMemory();
    return;
  }
  const OpenOutcome outcome = OpenFile(why);
  if (outcome == OpenOutcome::kOk) return;
  if (outcome == OpenOutcome::kLeftAlone) {
    Log(kError, "Key-value store " + path_ + " cannot be opened (" + why +
                    "); the file is left untouched and the game runs in memory, nothing will be saved");
    OpenInMemory();
    return;
  }
  std::string aside;
  std::string move_error;
  if (!MoveAside(aside, move_error)) {
    Log(kError, "Key-value store " + path_ + " is unusable (" + why + ") and could not be moved aside (" + move_error +
                    "); running in memory, nothing will be saved");
    OpenInMemory();
    return;
  }
  Log(kError, "Key-value store " + path_ + " is unusable (" + why + "); moved it aside to " + aside +
                  " and started a fresh, empty store");
  if (OpenFile(why) != OpenOutcome::kOk) {
    Log(kError,
        "Key-value store " + path_ + " could not be created (" + why + "); running in memory, nothing will be saved");
    OpenInMemory();
  }
}

KeyValueStore::~KeyValueStore() { Close(); }

KeyValueStore::OpenOutcome KeyValueStore::OpenFile(std::string& why) {
  MakePrivate(folder_, path_);
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code, std::string reason) {
    why = std::move(reason);
    Close();
    return LeaveFileAlone(code) ? OpenOutcome::kLeftAlone : OpenOutcome::kBroken;
  };
  if (rc != SQLITE_OK) return fail(rc, ErrorText(db_));
  // SQLite silently falls back to read-only on a write-protected file; saves would then fail.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  const auto mode = QueryText(db_, "PRAGMA journal_mode=WAL", rc);
  if (rc != SQLITE_OK) return fail(rc, "journal_mode: " + ErrorText(db_));
  if (mode != "wal") {
    // The rollback journal is just as safe, only slower; keep going.
    Log(kWarning, "Key-value store " + path_ + " could not switch to WAL mode (got " + mode.value_or("nothing") + ")");
  }
  if (!Exec(db_, "PRAGMA synchronous=FULL", why)) return fail(sqlite3_errcode(db_), why);
  if (!QuickCheck(db_, why, rc)) return fail(rc, why);
  if (!CheckShape(db_, why, rc)) return fail(rc, why);
  if (!PrepareSchemaAndStatements(why)) return fail(sqlite3_errcode(db_), why);
  persistent_ = true;
  return OpenOutcome::kOk;
}

bool KeyValueStore::OpenInMemory() {
  persistent_ = false;
  std::string why;
  if (sqlite3_open(":memory:", &db_) == SQLITE_OK && PrepareSchemaAndStatements(why)) return true;
  Log(kError, "Key-value store could not even start in memory (" + (why.empty() ? ErrorText(db_) : why) +
                  "); values will not be kept");
  Close();
  return false;
}

bool KeyValueStore::PrepareSchemaAndStatements(std::string& why) {
  if (!Exec(db_, kSchema, why)) return false;
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&get_, "SELECT value FROM kv WHERE key = ?1"},
      {&set_,
       "INSERT INTO kv(key, value) VALUES(?1, ?2)"
       " ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&delete_, "DELETE FROM kv WHERE key = ?1"},
      {&delete_all_, "DELETE FROM kv"},
      {&dump_, "SELECT key, value FROM kv"},
  };
  for (const auto& [slot, sql] : statements) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK) {
      why = std::string(sql) + ": " + ErrorText(db_);
      return false;
    }
  }
  return true;
}

// Companions go first: SQLite discards a WAL that sits beside an empty database, so a WAL left
// behind after the main file moved would be lost when the fresh store is created.
bool KeyValueStore::MoveAside(std::string& aside, std::string& why) {
  aside = FreeAsideName(path_);
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
    const std::string from = path_ + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) {
      why = "rename " + from + ": " + ec.message();
      return false;
    }
  }
  SyncDirectory(fs::path(path_).parent_path());
  return true;
}

void KeyValueStore::Close() {
  for (sqlite3_stmt** statement : {&get_, &set_, &delete_, &delete_all_, &dump_}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void KeyValueStore::Log(int level, const std::string& message) const { log_(level, message); }

// ---- batches ------------------------------------------------------------------------------

KeyValueStore::Batch::Batch(KeyValueStore& store)
    : store_(store), lock_(store.mutex_), exceptions_(std::uncaught_exceptions()) {
  store_.BeginBatch();
}

KeyValueStore::Batch::~Batch() { store_.EndBatch(std::uncaught_exceptions() <= exceptions_); }

void KeyValueStore::BeginBatch() {
  if (batchDepth_++ > 0 || !db_) return;
  // IMMEDIATE takes the write lock now, so a second instance waits here rather than
  // failing half-way through the batch.
  std::string why;
  inTransaction_ = Exec(db_, "BEGIN IMMEDIATE", why);
  if (!inTransaction_) {
    Log(kError, "Key-value store " + path_ + ": cannot start a batch (" + why + "); its writes are saved one by one");
  }
}

void KeyValueStore::EndBatch(bool commit) {
  if (--batchDepth_ > 0 || !inTransaction_) return;
  inTransaction_ = false;
  // A failed write (disk full) may already have rolled the transaction back.
  if (sqlite3_get_autocommit(db_)) {
    if (commit) Log(kError, "Key-value store " + path_ + ": a batch of writes was lost (" + ErrorText(db_) + ")");
    return;
  }
  std::string why;
  if (commit && Exec(db_, "COMMIT", why)) {
    host::StoreSaved();
    return;
  }
  if (commit) Log(kError, "Key-value store " + path_ + ": saving a batch failed (" + why + "); nothing of it was kept");
  if (!Exec(db_, "ROLLBACK", why)) Log(kError, "Key-value store " + path_ + ": " + why);
}

// Outside a batch each write is one statement in autocommit mode: its own transaction, synced
// before it returns. Inside one it joins the batch's transaction.
void KeyValueStore::Write(sqlite3_stmt* statement, const char* what, const std::string& key) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    Log(kError, "Key-value store " + path_ + ": " + what + " '" + key + "' failed: " + ErrorText(db_));
  } else if (!inTransaction_) {
    host::StoreSaved();
  }
  ResetStatement(statement);
}

void KeyValueStore::SetInt(const std::string& key, int64_t v) {
  std::lock_guard lock(mutex_);
  if (!set_) return;
  BindKey(set_, key);
  sqlite3_bind_int64(set_, 2, v);
  Write(set_, "saving", key);
}

void KeyValueStore::SetString(const std::string& key, const std::string& v) {
  std::lock_guard lock(mutex_);
  if (!set_) return;
  BindKey(set_, key);
  sqlite3_bind_text(set_, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  Write(set_, "saving", key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!delete_) return;
  BindKey(delete_, key);
  Write(delete_, "deleting", key);
}

void KeyValueStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  if (!delete_all_) return;
  Write(delete_all_, "deleting", "every key");
}

namespace {

std::optional<Value> ReadValue(sqlite3_stmt* get, const std::string& key, int& rc) {
  if (!get) return std::nullopt;
  BindKey(get, key);
  std::optional<Value> value;
  rc = sqlite3_step(get);
  if (rc == SQLITE_ROW) value = ColumnValue(get, 0);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  ResetStatement(get);
  return value;
}

}  // namespace

int64_t KeyValueStore::GetInt(const std::string& key, int64_t fallback) const {
  std::lock_guard lock(mutex_);
  int rc = SQLITE_OK;
  const auto value = ReadValue(get_, key, rc);
  if (rc != SQLITE_OK) Log(kError, "Key-value store " + path_ + ": reading '" + key + "' failed");
  const auto* number = value ? std::get_if<int64_t>(&*value) : nullptr;
  return number ? *number : fallback;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& fallback) const {
  std::lock_guard lock(mutex_);
  int rc = SQLITE_OK;
  const auto value = ReadValue(get_, key, rc);
  if (rc != SQLITE_OK) Log(kError, "Key-value store " + path_ + ": reading '" + key + "' failed");
  const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? *text : fallback;
}

bool KeyValueStore::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  int rc = SQLITE_OK;
  const bool found = ReadValue(get_, key, rc).has_value();
  if (rc != SQLITE_OK) Log(kError, "Key-value store " + path_ + ": reading '" + key + "' failed");
  return found;
}

namespace {

// Every row of the table as one compact JSON object, keys sorted bytewise.
std::string DumpRows(sqlite3_stmt* dump, std::string& error) {
  nlohmann::json object = nlohmann::json::object();  // std::map inside: keys come out sorted
  if (dump) {
    int rc;
    while ((rc = sqlite3_step(dump)) == SQLITE_ROW) {
      const auto value = ColumnValue(dump, 1);
      if (!value) continue;
      auto& slot = object[ColumnString(dump, 0)];
      std::visit([&slot](const auto& v) { slot = v; }, *value);
    }
    if (rc != SQLITE_DONE) error = ErrorText(sqlite3_db_handle(dump));
    sqlite3_reset(dump);
  }
  // Strings are opaque bytes to the store; invalid UTF-8 must not make the dump throw.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string KeyValueStore::DumpJson() const {
  std::lock_guard lock(mutex_);
  std::string error;
  std::string json = DumpRows(dump_, error);
  if (!error.empty()) Log(kError, "Key-value store " + path_ + ": listing keys failed: " + error);
  return json;
}

std::optional<std::string> KeyValueStore::DumpFolder(const std::string& folder, std::string& why) {
  const fs::path path = fs::path(folder) / "store.db";
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::string("{}");
  // With no write-ahead log beside it, everything is in the main file: "immutable" reads it
  // without creating the -wal and -shm files a read-only open otherwise leaves behind. A
  // log that is there (a running or killed game) must be read with it.
  const bool walThere = fs::exists(path.string() + "-wal", ec);
  std::string uri = "file:";
  for (const char c : path.string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || std::strchr("/._-~", c)) {
      uri += c;
    } else {  // "?", "#" and "%" (and anything else) escaped, as URIs want
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      uri += hex;
    }
  }
  uri += walThere ? "?mode=ro" : "?mode=ro&immutable=1";
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::optional<std::string> json;
  sqlite3_stmt* dump = nullptr;
  if (rc != SQLITE_OK) {
    why = ErrorText(db);
  } else {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (QuickCheck(db, why, rc) && CheckShape(db, why, rc)) {
      if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &dump, nullptr) == SQLITE_OK) {
        std::string error;
        json = DumpRows(dump, error);
        if (!error.empty()) {
          why = "listing keys: " + error;
          json.reset();
        }
      } else if (sqlite3_errcode(db) == SQLITE_ERROR) {
        json = "{}";  // a new, empty file: the table is made on first use
      } else {
        why = ErrorText(db);
      }
    }
  }
  sqlite3_finalize(dump);
  sqlite3_close_v2(db);
  return json;
}

const std::string& KeyValueStore::path() const { return path_; }

bool KeyValueStore::persistent() const { return persistent_; }

std::string KeyValueStore::DefaultFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "zupi").string();
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  if (!home || !home[0]) return "zupi";
  return (fs::path(home) / ".local" / "share" / "zupi").string();
}

}  // namespace engine
