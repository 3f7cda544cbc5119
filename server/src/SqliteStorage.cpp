#include "SqliteStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "Sha256.h"
#include "SqlText.h"

namespace zupi::backend {
namespace {

const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS players (
  player_id VARCHAR(32) PRIMARY KEY,
  device_hash VARCHAR(64) NOT NULL UNIQUE,
  display_name VARCHAR(128),
  name_key VARCHAR(128) UNIQUE,
  avatar_url VARCHAR(512) NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  last_report_at BIGINT NOT NULL,
  di_credit BIGINT NOT NULL DEFAULT 0,
  lootbox_spins BIGINT NOT NULL DEFAULT 0,
  last_free_spin_day BIGINT NOT NULL DEFAULT -1
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash VARCHAR(64) PRIMARY KEY,
  player_id VARCHAR(32) NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions (expires_at);
CREATE TABLE IF NOT EXISTS balances (
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  amount BIGINT NOT NULL CHECK (amount >= 0),
  PRIMARY KEY (player_id, currency)
);
CREATE TABLE IF NOT EXISTS debts (
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  amount BIGINT NOT NULL CHECK (amount > 0),
  PRIMARY KEY (player_id, currency)
);
CREATE TABLE IF NOT EXISTS ledger (
  player_id VARCHAR(32) NOT NULL,
  currency VARCHAR(8) NOT NULL,
  delta BIGINT NOT NULL,
  balance_after BIGINT NOT NULL,
  reason VARCHAR(32) NOT NULL,
  detail TEXT NOT NULL,
  at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS ledger_player ON ledger (player_id, at);
CREATE TABLE IF NOT EXISTS items (
  instance_id VARCHAR(32) PRIMARY KEY,
  player_id VARCHAR(32) NOT NULL,
  item_id VARCHAR(128) NOT NULL,
  item_class VARCHAR(128) NOT NULL,
  remaining_uses BIGINT,
  granted_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS items_player ON items (player_id, item_id);
CREATE TABLE IF NOT EXISTS purchases (
  player_id VARCHAR(32) NOT NULL,
  request_id VARCHAR(64) NOT NULL,
  answer TEXT NOT NULL,
  at BIGINT NOT NULL,
  PRIMARY KEY (player_id, request_id)
);
CREATE TABLE IF NOT EXISTS player_data (
  player_id VARCHAR(32) NOT NULL,
  data_key VARCHAR(64) NOT NULL,
  data_value TEXT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, data_key)
);
CREATE TABLE IF NOT EXISTS statistics (
  player_id VARCHAR(32) NOT NULL,
  name VARCHAR(64) NOT NULL,
  value BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE TABLE IF NOT EXISTS best_records (
  measure VARCHAR(64) NOT NULL,
  slot INTEGER NOT NULL,
  player_id VARCHAR(32) NOT NULL,
  value BIGINT NOT NULL,
  PRIMARY KEY (measure, slot)
);
CREATE TABLE IF NOT EXISTS run_reports (
  player_id VARCHAR(32) NOT NULL,
  at BIGINT NOT NULL,
  game_date VARCHAR(16) NOT NULL,
  time_played BIGINT NOT NULL,
  kills BIGINT NOT NULL,
  points BIGINT NOT NULL,
  height BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS run_reports_player ON run_reports (player_id, at);
CREATE TABLE IF NOT EXISTS player_events (
  player_id VARCHAR(32) NOT NULL,
  name VARCHAR(128) NOT NULL,
  body TEXT NOT NULL,
  at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS ad_activity (
  player_id VARCHAR(32) NOT NULL,
  placement_id VARCHAR(64) NOT NULL,
  reward_id VARCHAR(64) NOT NULL,
  activity VARCHAR(16) NOT NULL,
  at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS ad_activity_by_player ON ad_activity (player_id, placement_id);
CREATE TABLE IF NOT EXISTS ad_views (
  player_id VARCHAR(32) NOT NULL,
  placement_id VARCHAR(64) NOT NULL,
  day BIGINT NOT NULL,
  used BIGINT NOT NULL,
  PRIMARY KEY (player_id, placement_id, day)
);
)SQL";

// Schema versions: 1 kept device ids in the clear; 2 keeps their SHA-256 (and
// adds the debts table).
constexpr int kSchemaVersion = 2;

// The database holds what logs a player in (the hashes of device ids and
// session tokens): it and its folder are for the service's user only. Folders
// it has to create get 0700; the file is created 0600 (SQLite gives its WAL
// and shared-memory files the same mode) and an existing one is narrowed.
void MakePrivateFile(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path parent = fs::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::exists(parent, ec)) {
    fs::path current;
    for (const auto& part : parent) {
      current /= part;
      if (!fs::exists(current, ec)) ::mkdir(current.c_str(), 0700);
    }
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::string file = path + suffix;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), st.st_mode & 0700);
  }
}

// One prepared statement in use: binds parameters, steps, resets on destruction.
class Query {
 public:
  Query(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Bind(const std::string& text) {
    Check(sqlite3_bind_text(stmt_, ++index_, text.data(), int(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Query& Bind(const char* text) { return Bind(std::string(text)); }
  Query& Bind(std::int64_t v) {
    Check(sqlite3_bind_int64(stmt_, ++index_, v));
    return *this;
  }
  Query& Bind(int v) { return Bind(std::int64_t(v)); }
  Query& Bind(const std::optional<std::int64_t>& v) {
    if (v) return Bind(*v);
    Check(sqlite3_bind_null(stmt_, ++index_));
    return *this;
  }
  Query& Bind(const std::optional<std::string>& v) {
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
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    if (rc == SQLITE_CONSTRAINT) return false;
    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  void Run() { Step(); }

  std::string Text(int col) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, std::size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  std::optional<std::string> OptText(int col) {
    if (sqlite3_column_type(stmt_, col) == SQLITE_NULL) return std::nullopt;
    return Text(col);
  }
  std::int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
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
  int index_ = 0;
};

// One SQLite connection with its cache of prepared statements. A connection
// is used by one thread at a time (the writer's by the thread committing a
// group, a reader's by the thread that holds its slot).
class Connection {
 public:
  Connection(const std::string& path, bool readOnly);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Query Prepare(const char* sql);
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

class SqliteStore : public SqliteStorage {
 public:
  SqliteStore(const std::string& path, SqliteOptions options);
  ~SqliteStore() override;

  void Transact(const std::function<void(StorageTx&)>& work) override;
  void Read(const std::function<void(StorageTx&)>& work) override;
  WriteCounters Counters() const override;
  std::size_t QueuedWrites() const override;
  std::size_t Readers() const override { return readers_.size(); }

 private:
  // A write waiting in the queue; `done` and `error` are set by the thread
  // that committed (or failed) the group it was part of.
  struct Write {
    const std::function<void(StorageTx&)>* work = nullptr;
    bool done = false;
    std::exception_ptr error;
    std::condition_variable wake;
  };
  struct Reader {
    std::mutex mutex;
    std::unique_ptr<Connection> connection;
  };
  // Copies the WAL back into the database file on a connection and thread
  // of its own once the WAL has grown, so that no write waits for it.
  struct Checkpointer {
    std::unique_ptr<Connection> connection;
    std::mutex mutex;
    std::condition_variable wake;
    bool due = false;
    bool stopping = false;
    std::thread thread;
  };
  static int OnWalCommit(void* self, sqlite3*, const char*, int pages);
  void RunCheckpoints();

  void Migrate();
  void MigrateToHashedDevices();
  void RunGroup(std::vector<Write*>& group);
  bool RunGroupOnce(std::vector<Write*>& group);

  SqliteOptions options_;
  std::unique_ptr<Connection> writer_;
  std::vector<std::unique_ptr<Reader>> readers_;
  Checkpointer checkpointer_;

  mutable std::mutex queueMutex_;
  std::deque<Write*> queue_;
  bool committing_ = false;
  // While a group gathers, new writes wake its committer.
  bool gathering_ = false;
  std::condition_variable gather_;
  std::size_t lastGroup_ = 1;
  std::chrono::microseconds lastCommit_{0};
  std::uint64_t writes_ = 0;
  std::uint64_t groups_ = 0;
};

constexpr std::size_t kMaxPlayersPerLookup = 100;

const char* kPlayerColumns =
    "player_id, device_hash, display_name, avatar_url, created_at, last_report_at, di_credit, "
    "lootbox_spins, last_free_spin_day";

PlayerRow ReadPlayer(Query& q) {
  PlayerRow r;
  r.playerId = q.Text(0);
  r.deviceHash = q.Text(1);
  r.displayName = q.OptText(2);
  r.avatarUrl = q.Text(3);
  r.createdAt = q.Int(4);
  r.lastReportAt = q.Int(5);
  r.diamantitosCredit = q.Int(6);
  r.lootBoxSpins = q.Int(7);
  r.lastFreeSpinDay = q.Int(8);
  return r;
}

ItemRow ReadItem(Query& q) {
  ItemRow r;
  r.instanceId = q.Text(0);
  r.playerId = q.Text(1);
  r.itemId = q.Text(2);
  r.itemClass = q.Text(3);
  r.remainingUses = q.OptInt(4);
  r.grantedAt = q.Int(5);
  return r;
}

class SqliteTx : public StorageTx {
 public:
  explicit SqliteTx(Connection& s) : s_(s) {}

  bool InsertPlayer(const PlayerRow& r) override {
    static const char* sql =
        "INSERT INTO players (player_id, device_hash, display_name, avatar_url, created_at, "
        "last_report_at, di_credit, lootbox_spins, last_free_spin_day) "
        "VALUES (?, ?, NULL, ?, ?, ?, ?, ?, ?) ON CONFLICT (device_hash) DO NOTHING";
    auto q = s_.Prepare(sql);
    q.Bind(r.playerId).Bind(r.deviceHash).Bind(r.avatarUrl).Bind(r.createdAt).Bind(r.lastReportAt);
    q.Bind(r.diamantitosCredit).Bind(r.lootBoxSpins).Bind(r.lastFreeSpinDay);
    q.Run();
    static const char* changed = "SELECT changes()";
    auto c = s_.Prepare(changed);
    c.Step();
    return c.Int(0) == 1;
  }

  std::optional<PlayerRow> FindPlayer(const std::string& id) override {
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE player_id = ?";
    return FindOnePlayer(sql.c_str(), id);
  }
  std::vector<PlayerRow> FindPlayers(const std::vector<std::string>& ids) override {
    // One statement text per list length, kept for the life of the process so
    // that the statement cache can key on it.
    static const std::vector<std::string> sqlByCount = [] {
      std::vector<std::string> texts(kMaxPlayersPerLookup + 1);
      for (std::size_t n = 1; n <= kMaxPlayersPerLookup; ++n) {
        std::string marks = "?";
        for (std::size_t i = 1; i < n; ++i) marks += ", ?";
        texts[n] = Sql({"SELECT ", kPlayerColumns, " FROM players WHERE player_id IN (", marks, ")"});
      }
      return texts;
    }();
    std::vector<PlayerRow> out;
    for (std::size_t first = 0; first < ids.size(); first += kMaxPlayersPerLookup) {
      std::size_t n = std::min(kMaxPlayersPerLookup, ids.size() - first);
      auto q = s_.Prepare(sqlByCount[n].c_str());
      for (std::size_t i = 0; i < n; ++i) q.Bind(ids[first + i]);
      while (q.Step()) out.push_back(ReadPlayer(q));
    }
    return out;
  }

  std::optional<PlayerRow> FindPlayerByDevice(const std::string& deviceHash) override {
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE device_hash = ?";
    return FindOnePlayer(sql.c_str(), deviceHash);
  }
  std::optional<PlayerRow> FindPlayerByNameKey(const std::string& key) override {
    static const std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE name_key = ?";
    return FindOnePlayer(sql.c_str(), key);
  }

  void UpdatePlayer(const PlayerRow& r) override {
    static const char* sql =
        "UPDATE players SET avatar_url = ?, last_report_at = ?, di_credit = ?, lootbox_spins = ?, "
        "last_free_spin_day = ? WHERE player_id = ?";
    auto q = s_.Prepare(sql);
    q.Bind(r.avatarUrl).Bind(r.lastReportAt).Bind(r.diamantitosCredit).Bind(r.lootBoxSpins);
    q.Bind(r.lastFreeSpinDay).Bind(r.playerId);
    q.Run();
  }

  bool SetDisplayName(const std::string& id, const std::string& name, const std::string& key) override {
    static const char* sql = "UPDATE players SET display_name = ?, name_key = ? WHERE player_id = ?";
    auto q = s_.Prepare(sql);
    q.Bind(name).Bind(key).Bind(id);
    return q.StepUnique();
  }

  void InsertSession(const std::string& hash, const SessionRow& r) override {
    static const char* sql = "INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)";
    auto q = s_.Prepare(sql);
    q.Bind(hash).Bind(r.playerId).Bind(r.expiresAt);
    q.Run();
  }
  std::optional<SessionRow> FindSession(const std::string& hash) override {
    static const char* sql = "SELECT player_id, expires_at FROM sessions WHERE token_hash = ?";
    auto q = s_.Prepare(sql);
    q.Bind(hash);
    if (!q.Step()) return std::nullopt;
    return SessionRow{q.Text(0), q.Int(1)};
  }
  void DeleteExpiredSessions(std::int64_t now) override {
    static const char* sql = "DELETE FROM sessions WHERE expires_at <= ?";
    auto q = s_.Prepare(sql);
    q.Bind(now);
    q.Run();
  }

  std::optional<std::int64_t> GetBalance(const std::string& id, const std::string& cur) override {
    static const char* sql = "SELECT amount FROM balances WHERE player_id = ? AND currency = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(cur);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
  }
  void SetBalance(const std::string& id, const std::string& cur, std::int64_t amount) override {
    static const char* sql =
        "INSERT INTO balances (player_id, currency, amount) VALUES (?, ?, ?) "
        "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(cur).Bind(amount);
    q.Run();
  }
  std::map<std::string, std::int64_t> ListBalances(const std::string& id) override {
    static const char* sql = "SELECT currency, amount FROM balances WHERE player_id = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id);
    std::map<std::string, std::int64_t> out;
    while (q.Step()) out[q.Text(0)] = q.Int(1);
    return out;
  }
  std::int64_t GetDebt(const std::string& id, const std::string& cur) override {
    static const char* sql = "SELECT amount FROM debts WHERE player_id = ? AND currency = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(cur);
    return q.Step() ? q.Int(0) : 0;
  }
  void SetDebt(const std::string& id, const std::string& cur, std::int64_t amount) override {
    if (amount <= 0) {
      static const char* sql = "DELETE FROM debts WHERE player_id = ? AND currency = ?";
      auto q = s_.Prepare(sql);
      q.Bind(id).Bind(cur);
      q.Run();
      return;
    }
    static const char* sql =
        "INSERT INTO debts (player_id, currency, amount) VALUES (?, ?, ?) "
        "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(cur).Bind(amount);
    q.Run();
  }
  void AppendLedger(const LedgerRow& r) override {
    static const char* sql =
        "INSERT INTO ledger (player_id, currency, delta, balance_after, reason, detail, at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)";
    auto q = s_.Prepare(sql);
    q.Bind(r.playerId).Bind(r.currency).Bind(r.delta).Bind(r.balanceAfter).Bind(r.reason);
    q.Bind(r.detail).Bind(r.at);
    q.Run();
  }
  std::vector<LedgerRow> ListLedger(const std::string& id) override {
    static const char* sql =
        "SELECT player_id, currency, delta, balance_after, reason, detail, at FROM ledger "
        "WHERE player_id = ? ORDER BY at";
    auto q = s_.Prepare(sql);
    q.Bind(id);
    std::vector<LedgerRow> out;
    while (q.Step()) {
      out.push_back({q.Text(0), q.Text(1), q.Int(2), q.Int(3), q.Text(4), q.Text(5), q.Int(6)});
    }
    return out;
  }

  std::vector<ItemRow> ListItems(const std::string& id) override {
    static const char* sql =
        "SELECT instance_id, player_id, item_id, item_class, remaining_uses, granted_at FROM items "
        "WHERE player_id = ? ORDER BY granted_at, instance_id";
    auto q = s_.Prepare(sql);
    q.Bind(id);
    std::vector<ItemRow> out;
    while (q.Step()) out.push_back(ReadItem(q));
    return out;
  }
  std::optional<ItemRow> FindItemInstance(const std::string& instance) override {
    static const char* sql =
        "SELECT instance_id, player_id, item_id, item_class, remaining_uses, granted_at FROM items "
        "WHERE instance_id = ?";
    auto q = s_.Prepare(sql);
    q.Bind(instance);
    if (!q.Step()) return std::nullopt;
    return ReadItem(q);
  }
  std::optional<ItemRow> FindItemOfPlayer(const std::string& id, const std::string& item) override {
    static const char* sql =
        "SELECT instance_id, player_id, item_id, item_class, remaining_uses, granted_at FROM items "
        "WHERE player_id = ? AND item_id = ? ORDER BY granted_at LIMIT 1";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(item);
    if (!q.Step()) return std::nullopt;
    return ReadItem(q);
  }
  void InsertItem(const ItemRow& r) override {
    static const char* sql =
        "INSERT INTO items (instance_id, player_id, item_id, item_class, remaining_uses, granted_at) "
        "VALUES (?, ?, ?, ?, ?, ?)";
    auto q = s_.Prepare(sql);
    q.Bind(r.instanceId).Bind(r.playerId).Bind(r.itemId).Bind(r.itemClass).Bind(r.remainingUses);
    q.Bind(r.grantedAt);
    q.Run();
  }
  void SetItemUses(const std::string& instance, std::optional<std::int64_t> uses) override {
    static const char* sql = "UPDATE items SET remaining_uses = ? WHERE instance_id = ?";
    auto q = s_.Prepare(sql);
    q.Bind(uses).Bind(instance);
    q.Run();
  }

  std::optional<std::string> FindPurchase(const std::string& id, const std::string& req) override {
    static const char* sql = "SELECT answer FROM purchases WHERE player_id = ? AND request_id = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(req);
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
  }
  void InsertPurchase(const std::string& id, const std::string& req, const std::string& answer,
                      std::int64_t at) override {
    static const char* sql = "INSERT INTO purchases (player_id, request_id, answer, at) VALUES (?, ?, ?, ?)";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(req).Bind(answer).Bind(at);
    q.Run();
  }

  std::map<std::string, std::string> GetPlayerData(const std::string& id,
                                                   const std::vector<std::string>& keys) override {
    std::map<std::string, std::string> out;
    if (keys.empty()) {
      static const char* sql = "SELECT data_key, data_value FROM player_data WHERE player_id = ?";
      auto q = s_.Prepare(sql);
      q.Bind(id);
      while (q.Step()) out[q.Text(0)] = q.Text(1);
      return out;
    }
    static const char* sql = "SELECT data_value FROM player_data WHERE player_id = ? AND data_key = ?";
    for (const auto& key : keys) {
      auto q = s_.Prepare(sql);
      q.Bind(id).Bind(key);
      if (q.Step()) out[key] = q.Text(0);
    }
    return out;
  }
  void PutPlayerData(const std::string& id, const std::string& key, const std::string& value,
                     std::int64_t at) override {
    static const char* sql =
        "INSERT INTO player_data (player_id, data_key, data_value, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (player_id, data_key) DO UPDATE SET data_value = excluded.data_value, "
        "updated_at = excluded.updated_at";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(key).Bind(value).Bind(at);
    q.Run();
  }
  void DeletePlayerData(const std::string& id, const std::string& key) override {
    static const char* sql = "DELETE FROM player_data WHERE player_id = ? AND data_key = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(key);
    q.Run();
  }

  std::optional<StatisticRow> GetStatistic(const std::string& id, const std::string& name) override {
    static const char* sql = "SELECT value, seq FROM statistics WHERE player_id = ? AND name = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(name);
    if (!q.Step()) return std::nullopt;
    return StatisticRow{id, name, q.Int(0), q.Int(1)};
  }
  void PutStatistic(const StatisticRow& r) override {
    static const char* sql =
        "INSERT INTO statistics (player_id, name, value, seq) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq";
    auto q = s_.Prepare(sql);
    q.Bind(r.playerId).Bind(r.name).Bind(r.value).Bind(r.seq);
    q.Run();
  }
  void ForEachStatistic(const std::string& name, const std::function<void(const StatisticRow&)>& visit) override {
    static const char* sql = "SELECT player_id, value, seq FROM statistics WHERE name = ?";
    auto q = s_.Prepare(sql);
    q.Bind(name);
    while (q.Step()) visit(StatisticRow{q.Text(0), name, q.Int(1), q.Int(2)});
  }
  std::vector<BestRecordRow> ListBestRecords() override {
    static const char* sql = "SELECT measure, slot, player_id, value FROM best_records";
    auto q = s_.Prepare(sql);
    std::vector<BestRecordRow> out;
    while (q.Step()) out.push_back({q.Text(0), int(q.Int(1)), q.Text(2), q.Int(3)});
    return out;
  }
  void PutBestRecord(const BestRecordRow& r) override {
    static const char* sql =
        "INSERT INTO best_records (measure, slot, player_id, value) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (measure, slot) DO UPDATE SET player_id = excluded.player_id, "
        "value = excluded.value";
    auto q = s_.Prepare(sql);
    q.Bind(r.measure).Bind(r.slot).Bind(r.playerId).Bind(r.value);
    q.Run();
  }

  void InsertRunReport(const RunReportRow& r) override {
    static const char* sql =
        "INSERT INTO run_reports (player_id, at, game_date, time_played, kills, points, height) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)";
    auto q = s_.Prepare(sql);
    q.Bind(r.playerId).Bind(r.at).Bind(r.date).Bind(r.timePlayed).Bind(r.kills).Bind(r.points);
    q.Bind(r.height);
    q.Run();
  }
  void InsertEvent(const std::string& id, const std::string& name, const std::string& body, std::int64_t at) override {
    static const char* sql = "INSERT INTO player_events (player_id, name, body, at) VALUES (?, ?, ?, ?)";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(name).Bind(body).Bind(at);
    q.Run();
  }
  void InsertAdActivity(const std::string& id, const std::string& placement, const std::string& reward,
                        const std::string& activity, std::int64_t at) override {
    static const char* sql =
        "INSERT INTO ad_activity (player_id, placement_id, reward_id, activity, at) "
        "VALUES (?, ?, ?, ?, ?)";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(placement).Bind(reward).Bind(activity).Bind(at);
    q.Run();
  }
  std::int64_t CountAdActivity(const std::string& id, const std::string& placement, const std::string& reward,
                               const std::string& activity) override {
    static const char* sql =
        "SELECT COUNT(*) FROM ad_activity WHERE player_id = ? AND placement_id = ? AND reward_id = ? "
        "AND activity = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(placement).Bind(reward).Bind(activity);
    return q.Step() ? q.Int(0) : 0;
  }
  std::int64_t GetAdViewsUsed(const std::string& id, const std::string& placement, std::int64_t day) override {
    static const char* sql = "SELECT used FROM ad_views WHERE player_id = ? AND placement_id = ? AND day = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(placement).Bind(day);
    return q.Step() ? q.Int(0) : 0;
  }
  void SetAdViewsUsed(const std::string& id, const std::string& placement, std::int64_t day,
                      std::int64_t used) override {
    static const char* sql =
        "INSERT INTO ad_views (player_id, placement_id, day, used) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (player_id, placement_id, day) DO UPDATE SET used = excluded.used";
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(placement).Bind(day).Bind(used);
    q.Run();
  }

 private:
  std::optional<PlayerRow> FindOnePlayer(const char* sql, const std::string& arg) {
    auto q = s_.Prepare(sql);
    q.Bind(arg);
    if (!q.Step()) return std::nullopt;
    return ReadPlayer(q);
  }

  Connection& s_;
};

// The longest a committer waits for the writes of the last group to return.
constexpr std::chrono::microseconds kMaxGatherTime{1000};

bool IsMemoryDatabase(const std::string& path) {
  return path.empty() || path == ":memory:" || path.find("mode=memory") != std::string::npos;
}

Connection::Connection(const std::string& path, bool readOnly) {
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
}

Connection::~Connection() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

Query Connection::Prepare(const char* sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db_));
    }
    it = statements_.emplace(sql, stmt).first;
  }
  return Query(db_, it->second);
}

void Connection::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : "unknown";
    sqlite3_free(err);
    throw std::runtime_error("sqlite: " + msg);
  }
}

SqliteStore::SqliteStore(const std::string& path, SqliteOptions options) : options_(options) {
  bool memory = IsMemoryDatabase(path);
  if (!memory && path.rfind("file:", 0) != 0) MakePrivateFile(path);
  writer_ = std::make_unique<Connection>(path, false);
  bool wal = false;
  {
    auto q = writer_->Prepare("PRAGMA journal_mode=WAL");
    wal = q.Step() && q.Text(0) == "wal";
  }
  // Every commit reaches the disk before its writes are answered; grouping
  // writes shares that one sync among all of them.
  writer_->Exec("PRAGMA synchronous=FULL");
  Migrate();
  // Each copy of a database in memory is a database of its own, and without
  // a WAL (a file system that cannot share its memory map) readers would
  // block the writer: reads then go through the writer.
  if (!memory && wal) {
    for (std::size_t i = 0; i < options_.readers; ++i) {
      auto reader = std::make_unique<Reader>();
      reader->connection = std::make_unique<Connection>(path, true);
      readers_.push_back(std::move(reader));
    }
    // The hook replaces SQLite's own checkpoint at the end of a commit.
    checkpointer_.connection = std::make_unique<Connection>(path, false);
    checkpointer_.thread = std::thread([this] { RunCheckpoints(); });
    sqlite3_wal_hook(writer_->Handle(), &SqliteStore::OnWalCommit, this);
  }
}

SqliteStore::~SqliteStore() {
  if (checkpointer_.thread.joinable()) {
    sqlite3_wal_hook(writer_->Handle(), nullptr, nullptr);
    {
      std::lock_guard lock(checkpointer_.mutex);
      checkpointer_.stopping = true;
    }
    checkpointer_.wake.notify_one();
    checkpointer_.thread.join();
  }
  checkpointer_.connection.reset();
  readers_.clear();
  writer_.reset();  // the last connection to close checkpoints what is left
}

// SQLite's own rule for when to checkpoint: a WAL of 1000 pages.
constexpr int kCheckpointPages = 1000;

int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
  if (pages >= kCheckpointPages) {
    auto& c = static_cast<SqliteStore*>(self)->checkpointer_;
    {
      std::lock_guard lock(c.mutex);
      c.due = true;
    }
    c.wake.notify_one();
  }
  return SQLITE_OK;
}

void SqliteStore::RunCheckpoints() {
  std::unique_lock lock(checkpointer_.mutex);
  for (;;) {
    checkpointer_.wake.wait(lock, [&] { return checkpointer_.due || checkpointer_.stopping; });
    if (checkpointer_.stopping) return;
    checkpointer_.due = false;
    lock.unlock();
    // Passive: copies what no reader still needs and never blocks a writer
    // or a reader; what it leaves is copied at the next one.
    sqlite3_wal_checkpoint_v2(checkpointer_.connection->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    lock.lock();
  }
}

void SqliteStore::Migrate() {
  Connection& c = *writer_;
  c.Exec("BEGIN IMMEDIATE");
  try {
    bool existed = false;
    {
      auto q = c.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'players'");
      existed = q.Step() && q.Int(0) > 0;
    }
    int version = 0;
    {
      auto q = c.Prepare("PRAGMA user_version");
      if (q.Step()) version = int(q.Int(0));
    }
    if (existed && version < 2) MigrateToHashedDevices();
    c.Exec(kSchema);
    c.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    c.Exec("COMMIT");
  } catch (...) {
    c.TryExec("ROLLBACK");
    throw;
  }
}

// Version 1 kept device ids in the clear: hash them in place.
void SqliteStore::MigrateToHashedDevices() {
  Connection& c = *writer_;
  c.Exec("ALTER TABLE players RENAME COLUMN device_id TO device_hash");
  std::vector<std::pair<std::string, std::string>> rows;
  {
    auto q = c.Prepare("SELECT player_id, device_hash FROM players");
    while (q.Step()) rows.emplace_back(q.Text(0), q.Text(1));
  }
  for (const auto& [player, device] : rows) {
    auto q = c.Prepare("UPDATE players SET device_hash = ? WHERE player_id = ?");
    q.Bind(Sha256Hex(device)).Bind(player);
    q.Run();
  }
}

// A reader takes the first free connection from a starting point of its own
// thread (so that threads spread over the pool without a shared lock) and
// waits on that starting one when all are busy. Its reads form one
// transaction: one snapshot of committed data, whatever the writer is doing.
void SqliteStore::Read(const std::function<void(StorageTx&)>& work) {
  if (readers_.empty()) {
    Transact(work);
    return;
  }
  static std::atomic<std::size_t> nextStart{0};
  thread_local std::size_t start = nextStart++;
  std::size_t n = readers_.size();
  Reader* reader = nullptr;
  for (std::size_t i = 0; i < n && !reader; ++i) {
    Reader* r = readers_[(start + i) % n].get();
    if (r->mutex.try_lock()) reader = r;
  }
  if (!reader) {
    reader = readers_[start % n].get();
    reader->mutex.lock();
  }
  std::lock_guard lock(reader->mutex, std::adopt_lock);
  Connection& c = *reader->connection;
  c.Prepare("BEGIN").Run();
  try {
    SqliteTx tx(c);
    work(tx);
    c.Prepare("COMMIT").Run();
  } catch (...) {
    c.TryExec("ROLLBACK");
    throw;
  }
}

// Writes queue up; the first writer that finds no group being committed
// commits the queue's writes (its own among them) as one group and answers
// the others when the group is on disk. Writes that arrive meanwhile form the
// next group, so no write waits for a timer.
void SqliteStore::Transact(const std::function<void(StorageTx&)>& work) {
  Write write;
  write.work = &work;
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&write);
  if (gathering_) gather_.notify_one();
  while (!write.done) {
    if (committing_) {
      write.wake.wait(lock);
      continue;
    }
    committing_ = true;
    std::size_t most = std::max<std::size_t>(1, options_.maxGroup);
    // The writers of the last group are usually about to send their next
    // writes: while they were answered, the first of them came back alone.
    // Gather for a fraction of the last commit's time before starting, so
    // that they share a commit instead of taking turns one by one.
    std::size_t expected = std::min(lastGroup_, most);
    if (expected > 1 && queue_.size() < expected) {
      auto window = std::min<std::chrono::microseconds>(lastCommit_ / 2, kMaxGatherTime);
      gathering_ = true;
      gather_.wait_for(lock, window, [&] { return queue_.size() >= expected; });
      gathering_ = false;
    }
    std::vector<Write*> group;
    while (!queue_.empty() && group.size() < most) {
      group.push_back(queue_.front());
      queue_.pop_front();
    }
    lock.unlock();
    auto begun = std::chrono::steady_clock::now();
    try {
      RunGroup(group);
    } catch (...) {
      // Only a failure outside the writes themselves (no memory left) ends
      // up here: none of them counts as done.
      for (Write* w : group) {
        if (!w->error) w->error = std::current_exception();
      }
      writer_->TryExec("ROLLBACK");
    }
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun);
    lock.lock();
    committing_ = false;
    lastGroup_ = group.size();
    lastCommit_ = took;
    writes_ += group.size();
    ++groups_;
    for (Write* w : group) {
      w->done = true;
      if (w != &write) w->wake.notify_one();
    }
    // The oldest waiting write commits the next group.
    if (!queue_.empty()) queue_.front()->wake.notify_one();
  }
  lock.unlock();
  if (write.error) std::rethrow_exception(write.error);
}

// Each write of the group runs inside a savepoint: one that throws is rolled
// back alone (its caller gets the error) and the others commit. When SQLite
// loses the whole transaction (an I/O error, a full disk) or the commit
// fails, the writes that had run are run again in a new transaction (a
// write's callback sets everything it hands out on every run); after the
// last attempt they get the error. No write is answered as done unless its
// group committed.
void SqliteStore::RunGroup(std::vector<Write*>& group) {
  constexpr int kAttempts = 3;
  enum class State { Waiting, Ran, Failed };
  std::vector<State> state(group.size(), State::Waiting);
  std::exception_ptr lost;
  Connection& c = *writer_;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    try {
      c.Exec("BEGIN IMMEDIATE");
    } catch (...) {
      lost = std::current_exception();
      continue;
    }
    bool whole = true;
    for (std::size_t i = 0; i < group.size() && whole; ++i) {
      if (state[i] != State::Waiting) continue;
      try {
        c.Prepare("SAVEPOINT grouped").Run();
        SqliteTx tx(c);
        (*group[i]->work)(tx);
        c.Prepare("RELEASE grouped").Run();
        state[i] = State::Ran;
      } catch (...) {
        group[i]->error = std::current_exception();
        state[i] = State::Failed;
        if (c.InAutocommit() || !c.TryExec("ROLLBACK TO grouped") || !c.TryExec("RELEASE grouped")) {
          whole = false;
          lost = group[i]->error;
        }
      }
    }
    if (whole) {
      try {
        c.Prepare("COMMIT").Run();
        return;  // every write that ran is committed
      } catch (...) {
        lost = std::current_exception();
      }
    }
    if (!c.InAutocommit()) c.TryExec("ROLLBACK");
    for (auto& s : state) {
      if (s == State::Ran) s = State::Waiting;
    }
  }
  for (std::size_t i = 0; i < group.size(); ++i) {
    if (state[i] == State::Waiting) {
      group[i]->error = lost ? lost : std::make_exception_ptr(std::runtime_error("sqlite: write not committed"));
    }
  }
}

SqliteStorage::WriteCounters SqliteStore::Counters() const {
  std::lock_guard lock(queueMutex_);
  return {writes_, groups_};
}

std::size_t SqliteStore::QueuedWrites() const {
  std::lock_guard lock(queueMutex_);
  return queue_.size();
}
}  // namespace

std::unique_ptr<SqliteStorage> OpenSqliteStorage(const std::string& path, SqliteOptions options) {
  return std::make_unique<SqliteStore>(path, options);
}

}  // namespace zupi::backend
