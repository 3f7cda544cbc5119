/*
 * Runs each piece of storage work as one transaction on a connection borrowed from a fixed pool.
 * Transact and Read differ only in the BEGIN they pass to Run, which takes a connection, wraps it
 * in a PgTx, calls the work and commits. A conflict with another transaction rolls back and calls
 * the work again, so the SQLSTATE carried by PgError decides between a retry and a failure. The
 * pool is filled and the schema migrated in the constructor, before any work can run. Values
 * travel as text in both directions.
 */
#include "PostgresStorage.h"

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "DisplayName.h"
#include "Schema.h"
#include "SqlText.h"

namespace zupi::backend {
namespace {

// Counts the first try as well: the 60th lost conflict is thrown to the caller.
constexpr int kMaxAttempts = 60;
constexpr std::size_t kMaxPlayersPerLookup = 100;

// Carries the server's SQLSTATE beside the message, so callers decide by code and not by wording.
// The state is empty when the failure came without one, as when the connection is lost.
class PgError : public std::runtime_error {
 public:
  PgError(const std::string& what, std::string state) : std::runtime_error(what), state_(std::move(state)) {}
  const std::string& State() const { return state_; }

 private:
  std::string state_;
};

// Lost a conflict with a concurrent transaction: running it again may succeed.
bool Retryable(const std::string& state) { return state == "40001" || state == "40P01" || state == "23505"; }

using Param = std::optional<std::string>;

// One statement's result, freed on destruction.
class Result {
 public:
  // Takes ownership of `r`, which must already have passed Connection::Check.
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  // The source is left with null, which PQclear ignores, so the result is freed once.
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  int Rows() const { return PQntuples(r_); }
  int Columns() const { return PQnfields(r_); }
  bool Null(int row, int col) const { return PQgetisnull(r_, row, col) != 0; }
  // libpq gives an empty string for SQL NULL, so a nullable column has to be read through OptText
  // or OptInt. The row must exist: callers test Rows() first unless the statement always yields
  // one.
  std::string Text(int row, int col) const {
    return std::string(PQgetvalue(r_, row, col), std::size_t(PQgetlength(r_, row, col)));
  }
  std::optional<std::string> OptText(int row, int col) const {
    if (Null(row, col)) return std::nullopt;
    return Text(row, col);
  }
  // Throws on a NULL, whose empty text is no number.
  std::int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
  std::optional<std::int64_t> OptInt(int row, int col) const {
    if (Null(row, col)) return std::nullopt;
    return Int(row, col);
  }
  // libpq reports the count as text, empty for statements that have none; that reads as 0.
  std::int64_t Affected() const {
    const char* n = PQcmdTuples(r_);
    return n && *n ? std::stoll(n) : 0;
  }

 private:
  PGresult* r_;
};

// Owns one libpq connection, which only one thread may use at a time; the pool sees to that by
// lending it out whole.
class Connection {
 public:
  explicit Connection(const std::string& uri) : c_(PQconnectdb(uri.c_str())) {
    if (PQstatus(c_) != CONNECTION_OK) {
      // The message is copied before PQfinish frees it. PQfinish is called by hand because a
      // constructor that throws gets no destructor call.
      std::string msg = PQerrorMessage(c_);
      PQfinish(c_);
      throw std::runtime_error("cannot connect to PostgreSQL: " + msg);
    }
    // Notices (e.g. of CREATE ... IF NOT EXISTS) are not the service's log.
    PQsetNoticeProcessor(
        c_, [](void*, const char*) {}, nullptr);
  }
  ~Connection() { PQfinish(c_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A statement with parameters ($1, $2, ...), sent as text and never spliced
  // into the SQL.
  Result Exec(const char* sql, const std::vector<Param>& params = {}) {
    // These pointers borrow from `params`, which outlives the call. A null pointer is how libpq is
    // told of an SQL NULL.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    // Without parameter types the server infers them from the statement, so a number sent as text
    // still fits a BIGINT column. The final 0 asks for text results, which Result parses.
    PGresult* r = PQexecParams(c_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    Check(r);
    return Result(r);
  }
  // Several statements without parameters (migrations, transaction control).
  void Script(const char* sql) {
    // PQexec accepts several statements in one string, PQexecParams just one; that is why scripts
    // take this path.
    PGresult* r = PQexec(c_, sql);
    Check(r);
    PQclear(r);
  }
  // This is the last state libpq saw, not a probe: a dropped connection shows only after a command
  // on it has failed.
  bool Broken() const { return PQstatus(c_) != CONNECTION_OK; }
  void Reset() { PQreset(c_); }

 private:
  void Check(PGresult* r) {
    ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
    // A null result, from a lost connection or lack of memory, has no fields, so the text then
    // comes from the connection.
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string msg = r ? PQresultErrorMessage(r) : PQerrorMessage(c_);
    std::string code = state ? state : "";
    // Both texts are copied by now. Freeing the result here, before the throw, means callers of
    // Check have nothing to clean up on failure.
    PQclear(r);
    throw PgError("postgres: " + msg, code);
  }
  PGconn* c_;
};

std::string S(std::int64_t v) { return std::to_string(v); }
// An absent number becomes SQL NULL, not 0.
Param S(const std::optional<std::int64_t>& v) {
  if (!v) return std::nullopt;
  return std::to_string(*v);
}

// A text[] literal of plain values (quoted, with backslashes and quotes escaped).
std::string ArrayLiteral(const std::vector<std::string>& values, std::size_t first, std::size_t n) {
  // The values a and b"c give {"a","b\"c"}. With quotes around each one, a comma, a brace, an
  // empty text or the word NULL inside a value stays plain text.
  std::string out = "{";
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    out += '"';
    for (char c : values[first + i]) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// ReadPlayer reads these columns by index, so the two must change together. The trailing blank
// lets a WHERE clause follow directly.
const char* kPlayerColumns =
    "SELECT player_id, device_hash, display_name, avatar_url, created_at, last_report_at, di_credit, "
    "lootbox_spins, last_free_spin_day FROM players ";

PlayerRow ReadPlayer(const Result& r, int i) {
  PlayerRow p;
  p.playerId = r.Text(i, 0);
  p.deviceHash = r.Text(i, 1);
  p.displayName = r.OptText(i, 2);
  p.avatarUrl = r.Text(i, 3);
  p.createdAt = r.Int(i, 4);
  p.lastReportAt = r.Int(i, 5);
  p.diamantitosCredit = r.Int(i, 6);
  p.lootBoxSpins = r.Int(i, 7);
  p.lastFreeSpinDay = r.Int(i, 8);
  return p;
}

// The order is the one ReadItem expects; remaining_uses is the column it reads as nullable.
const char* kItemColumns = "SELECT instance_id, player_id, item_id, item_class, remaining_uses, granted_at FROM items ";

ItemRow ReadItem(const Result& r, int i) {
  return ItemRow{r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.OptInt(i, 4), r.Int(i, 5)};
}

// Holds a reference to the connection of the running transaction and lives for one attempt in Run.
// Work must not keep it, or use it after returning.
class PgTx : public StorageTx {
 public:
  explicit PgTx(Connection& c) : c_(c) {}

  // A device hash already taken gives false and leaves the transaction usable, because DO NOTHING
  // raises no error for it. The name in `r` is ignored: the row starts with NULL and
  // SetDisplayName fills it in.
  bool InsertPlayer(const PlayerRow& r) override {
    auto res = c_.Exec(
        "INSERT INTO players (player_id, device_hash, display_name, avatar_url, created_at, last_report_at, "
        "di_credit, lootbox_spins, last_free_spin_day) VALUES ($1, $2, NULL, $3, $4, $5, $6, $7, $8) "
        "ON CONFLICT (device_hash) DO NOTHING",
        {r.playerId, r.deviceHash, r.avatarUrl, S(r.createdAt), S(r.lastReportAt), S(r.diamantitosCredit),
         S(r.lootBoxSpins), S(r.lastFreeSpinDay)});
    return res.Affected() == 1;
  }
  std::optional<PlayerRow> FindPlayer(const std::string& id) override {
    return One(Sql({kPlayerColumns, "WHERE player_id = $1"}), id);
  }
  // Rows come back in no promised order, ids without a player are left out, and an id repeated
  // within one batch gives one row. Callers must match by playerId, not by position.
  std::vector<PlayerRow> FindPlayers(const std::vector<std::string>& ids) override {
    static const std::string sql = Sql({kPlayerColumns, "WHERE player_id = ANY($1::varchar[])"});
    std::vector<PlayerRow> out;
    for (std::size_t first = 0; first < ids.size(); first += kMaxPlayersPerLookup) {
      // 250 ids are asked for in batches of 100, 100 and 50; an empty list sends no statement.
      std::size_t n = std::min(kMaxPlayersPerLookup, ids.size() - first);
      auto r = c_.Exec(sql.c_str(), {ArrayLiteral(ids, first, n)});
      for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadPlayer(r, i));
    }
    return out;
  }
  std::optional<PlayerRow> FindPlayerByDevice(const std::string& hash) override {
    return One(Sql({kPlayerColumns, "WHERE device_hash = $1"}), hash);
  }
  std::optional<PlayerRow> FindPlayerByNameKey(const std::string& key) override {
    return One(Sql({kPlayerColumns, "WHERE name_key = $1"}), key);
  }
  // Writes only the columns that change in play. The display name, device hash and creation time
  // in `r` are not stored, and an unknown id changes nothing without an error.
  void UpdatePlayer(const PlayerRow& r) override {
    c_.Exec(
        "UPDATE players SET avatar_url = $1, last_report_at = $2, di_credit = $3, lootbox_spins = $4, "
        "last_free_spin_day = $5 WHERE player_id = $6",
        {r.avatarUrl, S(r.lastReportAt), S(r.diamantitosCredit), S(r.lootBoxSpins), S(r.lastFreeSpinDay), r.playerId});
  }
  bool SetDisplayName(const std::string& id, const std::string& name, const std::string& key) override {
    // A taken name is an answer, not a failed transaction: the unique
    // violation is caught inside a savepoint.
    c_.Script("SAVEPOINT display_name");
    try {
      // The fold number is stored beside the key, so a later ListNamesFoldedBefore with a higher
      // number finds this row again.
      c_.Exec("UPDATE players SET display_name = $1, name_key = $2, name_fold = $3 WHERE player_id = $4",
              {name, key, S(kDisplayNameFold), id});
    } catch (const PgError& e) {
      // After any failed statement PostgreSQL refuses the rest of the transaction until a
      // rollback; going back to the savepoint lifts that. Other errors, lost conflicts included,
      // pass on to Run, which rolls back everything.
      if (e.State() != "23505") throw;
      c_.Script("ROLLBACK TO SAVEPOINT display_name");
      return false;
    }
    c_.Script("RELEASE SAVEPOINT display_name");
    return true;
  }
  // Older accounts come first, with the id settling equal times, so the order is the same on each
  // call.
  std::vector<NamedPlayer> ListNamesFoldedBefore(int fold) override {
    auto r = c_.Exec(
        "SELECT player_id, display_name FROM players WHERE name_fold < $1 AND display_name IS NOT NULL "
        "ORDER BY created_at, player_id",
        {S(fold)});
    std::vector<NamedPlayer> out;
    for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Text(i, 0), r.Text(i, 1)});
    return out;
  }
  // Without a key the player keeps the shown name but FindPlayerByNameKey no longer finds it. The
  // fold is stored in both cases, otherwise the row would be listed as due again.
  void SetNameKey(const std::string& id, const std::optional<std::string>& key, int fold) override {
    if (key)
      c_.Exec("UPDATE players SET name_key = $1, name_fold = $2 WHERE player_id = $3", {*key, S(fold), id});
    else
      c_.Exec("UPDATE players SET name_key = NULL, name_fold = $1 WHERE player_id = $2", {S(fold), id});
  }

  void InsertSession(const std::string& hash, const SessionRow& r) override {
    c_.Exec("INSERT INTO sessions (token_hash, player_id, expires_at) VALUES ($1, $2, $3)",
            {hash, r.playerId, S(r.expiresAt)});
  }
  // The row is returned even when it has expired; the caller has to compare expiresAt.
  std::optional<SessionRow> FindSession(const std::string& hash) override {
    auto r = c_.Exec("SELECT player_id, expires_at FROM sessions WHERE token_hash = $1", {hash});
    if (r.Rows() == 0) return std::nullopt;
    return SessionRow{r.Text(0, 0), r.Int(0, 1)};
  }
  // A session ends at its expiry time itself: with `now` 1000, one expiring at 1000 goes and one
  // at 1001 stays.
  void DeleteExpiredSessions(std::int64_t now) override {
    c_.Exec("DELETE FROM sessions WHERE expires_at <= $1", {S(now)});
  }
  void DeleteSession(const std::string& hash) override {
    c_.Exec("DELETE FROM sessions WHERE token_hash = $1", {hash});
  }
  void DeleteSessionsOfPlayer(const std::string& id) override {
    c_.Exec("DELETE FROM sessions WHERE player_id = $1", {id});
  }

  // No row is told apart from a balance of 0.
  std::optional<std::int64_t> GetBalance(const std::string& id, const std::string& cur) override {
    auto r = c_.Exec("SELECT amount FROM balances WHERE player_id = $1 AND currency = $2", {id, cur});
    if (r.Rows() == 0) return std::nullopt;
    return r.Int(0, 0);
  }
  // Stores the absolute amount, not a change. Reading a balance and then setting it in one
  // Transact is sound because the serializable level lets only one of two such overlapping
  // transactions commit; the other is run again.
  void SetBalance(const std::string& id, const std::string& cur, std::int64_t amount) override {
    c_.Exec(
        "INSERT INTO balances (player_id, currency, amount) VALUES ($1, $2, $3) "
        "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount",
        {id, cur, S(amount)});
  }
  std::map<std::string, std::int64_t> ListBalances(const std::string& id) override {
    auto r = c_.Exec("SELECT currency, amount FROM balances WHERE player_id = $1", {id});
    std::map<std::string, std::int64_t> out;
    for (int i = 0; i < r.Rows(); ++i) out[r.Text(i, 0)] = r.Int(i, 1);
    return out;
  }
  std::int64_t GetDebt(const std::string& id, const std::string& cur) override {
    auto r = c_.Exec("SELECT amount FROM debts WHERE player_id = $1 AND currency = $2", {id, cur});
    return r.Rows() ? r.Int(0, 0) : 0;
  }
  void SetDebt(const std::string& id, const std::string& cur, std::int64_t amount) override {
    // A settled debt has no row, which GetDebt reads back as 0.
    if (amount <= 0) {
      c_.Exec("DELETE FROM debts WHERE player_id = $1 AND currency = $2", {id, cur});
      return;
    }
    c_.Exec(
        "INSERT INTO debts (player_id, currency, amount) VALUES ($1, $2, $3) "
        "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount",
        {id, cur, S(amount)});
  }
  void AppendLedger(const LedgerRow& r) override {
    c_.Exec(
        "INSERT INTO ledger (player_id, currency, delta, balance_after, reason, detail, at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {r.playerId, r.currency, S(r.delta), S(r.balanceAfter), r.reason, r.detail, S(r.at)});
  }
  std::vector<LedgerRow> ListLedger(const std::string& id) override {
    // The id settles the order of entries that share the same time.
    auto r = c_.Exec(
        "SELECT player_id, currency, delta, balance_after, reason, detail, at FROM ledger "
        "WHERE player_id = $1 ORDER BY at, id",
        {id});
    std::vector<LedgerRow> out;
    for (int i = 0; i < r.Rows(); ++i) {
      out.push_back({r.Text(i, 0), r.Text(i, 1), r.Int(i, 2), r.Int(i, 3), r.Text(i, 4), r.Text(i, 5), r.Int(i, 6)});
    }
    return out;
  }

  std::vector<ItemRow> ListItems(const std::string& id) override {
    auto r = c_.Exec(Sql({kItemColumns, "WHERE player_id = $1 ORDER BY granted_at, instance_id"}).c_str(), {id});
    std::vector<ItemRow> out;
    for (int i = 0; i < r.Rows(); ++i) out.push_back(ReadItem(r, i));
    return out;
  }
  std::optional<ItemRow> FindItemInstance(const std::string& instance) override {
    auto r = c_.Exec(Sql({kItemColumns, "WHERE instance_id = $1"}).c_str(), {instance});
    if (r.Rows() == 0) return std::nullopt;
    return ReadItem(r, 0);
  }
  // When the player holds several instances of the item, the one granted first is taken.
  std::optional<ItemRow> FindItemOfPlayer(const std::string& id, const std::string& item) override {
    auto r = c_.Exec(Sql({kItemColumns, "WHERE player_id = $1 AND item_id = $2 ORDER BY granted_at LIMIT 1"}).c_str(),
                     {id, item});
    if (r.Rows() == 0) return std::nullopt;
    return ReadItem(r, 0);
  }
  void InsertItem(const ItemRow& r) override {
    c_.Exec(
        "INSERT INTO items (instance_id, player_id, item_id, item_class, remaining_uses, granted_at) "
        "VALUES ($1, $2, $3, $4, $5, $6)",
        {r.instanceId, r.playerId, r.itemId, r.itemClass, S(r.remainingUses), S(r.grantedAt)});
  }
  // An empty `uses` writes NULL, the mark of an item whose uses are not counted.
  void SetItemUses(const std::string& instance, std::optional<std::int64_t> uses) override {
    c_.Exec("UPDATE items SET remaining_uses = $1 WHERE instance_id = $2", {S(uses), instance});
  }

  std::optional<std::string> FindPurchase(const std::string& id, const std::string& req) override {
    auto r = c_.Exec("SELECT answer FROM purchases WHERE player_id = $1 AND request_id = $2", {id, req});
    if (r.Rows() == 0) return std::nullopt;
    return r.Text(0, 0);
  }
  // A plain insert with no conflict clause: if it breaks a unique key, the error makes Run start
  // the work over, and FindPurchase can then see the answer stored by the other transaction.
  void InsertPurchase(const std::string& id, const std::string& req, const std::string& answer,
                      std::int64_t at) override {
    c_.Exec("INSERT INTO purchases (player_id, request_id, answer, at) VALUES ($1, $2, $3, $4)",
            {id, req, answer, S(at)});
  }

  std::map<std::string, std::string> GetPlayerData(const std::string& id,
                                                   const std::vector<std::string>& keys) override {
    std::map<std::string, std::string> out;
    // An empty list asks for all of the player's data, not for none.
    if (keys.empty()) {
      auto r = c_.Exec("SELECT data_key, data_value FROM player_data WHERE player_id = $1", {id});
      for (int i = 0; i < r.Rows(); ++i) out[r.Text(i, 0)] = r.Text(i, 1);
      return out;
    }
    // Keys the player has no value for are absent from the map.
    auto r =
        c_.Exec("SELECT data_key, data_value FROM player_data WHERE player_id = $1 AND data_key = ANY($2::varchar[])",
                {id, ArrayLiteral(keys, 0, keys.size())});
    for (int i = 0; i < r.Rows(); ++i) out[r.Text(i, 0)] = r.Text(i, 1);
    return out;
  }
  void PutPlayerData(const std::string& id, const std::string& key, const std::string& value,
                     std::int64_t at) override {
    c_.Exec(
        "INSERT INTO player_data (player_id, data_key, data_value, updated_at) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (player_id, data_key) DO UPDATE SET data_value = excluded.data_value, "
        "updated_at = excluded.updated_at",
        {id, key, value, S(at)});
  }
  void DeletePlayerData(const std::string& id, const std::string& key) override {
    c_.Exec("DELETE FROM player_data WHERE player_id = $1 AND data_key = $2", {id, key});
  }

  std::optional<StatisticRow> GetStatistic(const std::string& id, const std::string& name) override {
    auto r = c_.Exec("SELECT value, seq FROM statistics WHERE player_id = $1 AND name = $2", {id, name});
    if (r.Rows() == 0) return std::nullopt;
    return StatisticRow{id, name, r.Int(0, 0), r.Int(0, 1)};
  }
  // Replaces what is held without comparing, so the caller decides whether the new value is an
  // improvement.
  void PutStatistic(const StatisticRow& r) override {
    c_.Exec(
        "INSERT INTO statistics (player_id, name, value, seq) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq",
        {r.playerId, r.name, S(r.value), S(r.seq)});
  }
  // The whole result is in memory before the first visit, so `visit` may itself use this
  // transaction.
  void ForEachStatistic(const std::string& name, const std::function<void(const StatisticRow&)>& visit) override {
    auto r = c_.Exec("SELECT player_id, value, seq FROM statistics WHERE name = $1", {name});
    for (int i = 0; i < r.Rows(); ++i) visit(StatisticRow{r.Text(i, 0), name, r.Int(i, 1), r.Int(i, 2)});
  }
  std::vector<BestRecordRow> ListBestRecords() override {
    auto r = c_.Exec("SELECT measure, slot, player_id, value FROM best_records");
    std::vector<BestRecordRow> out;
    for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Text(i, 0), int(r.Int(i, 1)), r.Text(i, 2), r.Int(i, 3)});
    return out;
  }
  // Each measure and slot has one holder; a new record replaces both the player and the value.
  void PutBestRecord(const BestRecordRow& r) override {
    c_.Exec(
        "INSERT INTO best_records (measure, slot, player_id, value) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (measure, slot) DO UPDATE SET player_id = excluded.player_id, value = excluded.value",
        {r.measure, S(r.slot), r.playerId, S(r.value)});
  }
  // A sequence does not go back on rollback: if an attempt took 41 and lost its conflict, the next
  // one gets 42, so numbers may have gaps but do not repeat. PostgreSQL refuses nextval in a
  // read-only transaction, so this belongs in Transact.
  std::optional<std::int64_t> NextStatisticSeq() override {
    return c_.Exec("SELECT nextval('statistic_seq')").Int(0, 0);
  }

  // With 120 held, a report of 100 or of 120 changes nothing, so reached_at stays the time the
  // height was first reached.
  void RaiseWorldHeight(const WorldHeightRow& r) override {
    c_.Exec(
        "INSERT INTO world_heights (player_id, world, height, reached_at) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (player_id, world) DO UPDATE SET height = excluded.height, reached_at = excluded.reached_at "
        "WHERE excluded.height > world_heights.height",
        {r.playerId, S(r.world), S(r.height), S(r.reachedAt)});
  }
  // Players without a height in this world are left out, so the answer may be shorter than `ids`.
  std::vector<WorldHeightRow> ListWorldHeights(std::int64_t world, const std::vector<std::string>& ids) override {
    std::vector<WorldHeightRow> out;
    for (std::size_t first = 0; first < ids.size(); first += kMaxPlayersPerLookup) {
      std::size_t n = std::min(kMaxPlayersPerLookup, ids.size() - first);
      auto r = c_.Exec(
          "SELECT player_id, height, reached_at FROM world_heights WHERE world = $1 AND "
          "player_id = ANY($2::varchar[])",
          {S(world), ArrayLiteral(ids, first, n)});
      for (int i = 0; i < r.Rows(); ++i) out.push_back({r.Text(i, 0), world, r.Int(i, 1), r.Int(i, 2)});
    }
    return out;
  }

  void InsertRunReport(const RunReportRow& r) override {
    c_.Exec(
        "INSERT INTO run_reports (player_id, at, game_date, time_played, kills, points, height) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {r.playerId, S(r.at), r.date, S(r.timePlayed), S(r.kills), S(r.points), S(r.height)});
  }
  void InsertEvent(const std::string& id, const std::string& name, const std::string& body, std::int64_t at) override {
    c_.Exec("INSERT INTO player_events (player_id, name, body, at) VALUES ($1, $2, $3, $4)", {id, name, body, S(at)});
  }
  void OpenRun(const std::string& id, const OpenRunRow& run, int keep) override {
    // Opening the same run twice must not push out another one or move its start time.
    if (FindOpenRun(id, run.runId)) return;
    // Makes room before the insert. With `keep` 3 and runs started at 10, 20 and 30, the newest
    // two stay, 10 goes, and the new run is the third. `keep` must be at least 1, as a negative
    // LIMIT is an error.
    c_.Exec(
        "DELETE FROM started_runs WHERE player_id = $1 AND run_id NOT IN (SELECT run_id FROM started_runs "
        "WHERE player_id = $1 ORDER BY started_at DESC, run_id LIMIT $2)",
        {id, S(std::int64_t{keep - 1})});
    c_.Exec("INSERT INTO started_runs (player_id, run_id, started_at, play_clock_at_start) VALUES ($1, $2, $3, $4)",
            {id, run.runId, S(run.startedAt), S(run.playClockAtStart)});
  }
  std::optional<OpenRunRow> FindOpenRun(const std::string& id, const std::string& runId) override {
    auto r = c_.Exec("SELECT started_at, play_clock_at_start FROM started_runs WHERE player_id = $1 AND run_id = $2",
                     {id, runId});
    if (r.Rows() == 0) return std::nullopt;
    return OpenRunRow{runId, r.Int(0, 0), r.Int(0, 1)};
  }
  void CloseRun(const std::string& id, const std::string& runId) override {
    c_.Exec("DELETE FROM started_runs WHERE player_id = $1 AND run_id = $2", {id, runId});
  }
  std::optional<std::string> FindAppliedRequest(const std::string& id, const std::string& req) override {
    auto r = c_.Exec("SELECT answer FROM applied_requests WHERE player_id = $1 AND request_id = $2", {id, req});
    if (r.Rows() == 0) return std::nullopt;
    return r.Text(0, 0);
  }
  void InsertAppliedRequest(const std::string& id, const std::string& req, const std::string& answer,
                            std::int64_t at) override {
    c_.Exec("INSERT INTO applied_requests (player_id, request_id, answer, at) VALUES ($1, $2, $3, $4)",
            {id, req, answer, S(at)});
  }
  EventDayRow GetEventDay(const std::string& id, std::int64_t day) override {
    auto r = c_.Exec("SELECT events, bytes FROM event_days WHERE player_id = $1 AND day = $2", {id, S(day)});
    if (r.Rows() == 0) return {};
    return {r.Int(0, 0), r.Int(0, 1)};
  }
  void PutEventDay(const std::string& id, std::int64_t day, const EventDayRow& row) override {
    // Yesterday's counts are of no further use: one row per player is kept.
    c_.Exec("DELETE FROM event_days WHERE player_id = $1 AND day < $2", {id, S(day)});
    // `row` holds the new totals for the day, not an addition to them.
    c_.Exec(
        "INSERT INTO event_days (player_id, day, events, bytes) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (player_id, day) DO UPDATE SET events = excluded.events, bytes = excluded.bytes",
        {id, S(day), S(row.events), S(row.bytes)});
  }
  void InsertAdActivity(const std::string& id, const std::string& placement, const std::string& reward,
                        const std::string& activity, std::int64_t at) override {
    c_.Exec("INSERT INTO ad_activity (player_id, placement_id, reward_id, activity, at) VALUES ($1, $2, $3, $4, $5)",
            {id, placement, reward, activity, S(at)});
  }
  std::int64_t CountAdActivity(const std::string& id, const std::string& placement, const std::string& reward,
                               const std::string& activity) override {
    // COUNT yields one row even when nothing matches, so the first cell can be read without a
    // test.
    return c_
        .Exec(
            "SELECT COUNT(*) FROM ad_activity WHERE player_id = $1 AND placement_id = $2 AND reward_id = $3 "
            "AND activity = $4",
            {id, placement, reward, activity})
        .Int(0, 0);
  }
  // A day without a row counts as 0 used, so a new day starts afresh with no reset.
  std::int64_t GetAdViewsUsed(const std::string& id, const std::string& placement, std::int64_t day) override {
    auto r = c_.Exec("SELECT used FROM ad_views WHERE player_id = $1 AND placement_id = $2 AND day = $3",
                     {id, placement, S(day)});
    return r.Rows() ? r.Int(0, 0) : 0;
  }
  void SetAdViewsUsed(const std::string& id, const std::string& placement, std::int64_t day,
                      std::int64_t used) override {
    c_.Exec(
        "INSERT INTO ad_views (player_id, placement_id, day, used) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (player_id, placement_id, day) DO UPDATE SET used = excluded.used",
        {id, placement, S(day), S(used)});
  }

  std::vector<SqlRow> Query(const char* sql, const std::vector<SqlValue>& params) override {
    std::vector<Param> values;
    for (const auto& p : params) {
      if (auto n = std::get_if<std::int64_t>(&p))
        values.push_back(S(*n));
      else if (auto t = std::get_if<std::string>(&p))
        values.push_back(*t);
      else
        values.push_back(std::nullopt);
    }
    auto r = c_.Exec(NumberedParameters(sql).c_str(), values);
    // One entry per row from the start; cells follow in column order, with SQL NULL as nullopt.
    std::vector<SqlRow> rows(std::size_t(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) {
      for (int col = 0; col < r.Columns(); ++col) rows[std::size_t(i)].push_back(r.OptText(i, col));
    }
    return rows;
  }

 private:
  // The console's statements mark parameters `?`; PostgreSQL numbers them.
  static std::string NumberedParameters(const char* sql) {
    // "a = ? AND b = ?" becomes "a = $1 AND b = $2". Every question mark is replaced, even one
    // inside a quoted text, so statements may use it for parameters only.
    std::string out;
    int n = 0;
    for (const char* c = sql; *c; ++c) {
      if (*c == '?')
        out += "$" + std::to_string(++n);
      else
        out += *c;
    }
    return out;
  }
  // For lookups by a key that fits one player; nullopt when there is none.
  std::optional<PlayerRow> One(const std::string& sql, const std::string& arg) {
    auto r = c_.Exec(sql.c_str(), {arg});
    if (r.Rows() == 0) return std::nullopt;
    return ReadPlayer(r, 0);
  }
  Connection& c_;
};

class PostgresStorage : public Storage {
 public:
  PostgresStorage(const std::string& uri, int poolSize) : uri_(uri) {
    // A size of 0 or less still gives one connection, which Migrate needs. All are opened at once,
    // so an unreachable server fails the constructor and not the first request.
    for (int i = 0; i < std::max(1, poolSize); ++i) idle_.push_back(std::make_unique<Connection>(uri));
    Migrate(*idle_.front());
  }

  // `work` may be called many times before one commit holds, so it must reset whatever it gathers
  // outside the transaction and do nothing there that cannot be repeated. It must not call
  // Transact or Read itself: that would wait for a second connection while holding the first.
  void Transact(const std::function<void(StorageTx&)>& work) override {
    Run(work, "BEGIN ISOLATION LEVEL SERIALIZABLE");
  }

  // A read needs one consistent snapshot, not a serial order with the
  // writes: a serializable one takes predicate locks on all it reads, and a
  // crowd of board reads ran PostgreSQL out of them ("out of shared memory",
  // answered 500).
  void Read(const std::function<void(StorageTx&)>& work) override {
    // All statements see the snapshot taken by the first one, and the server refuses writes.
    Run(work, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  }

 private:
  void Run(const std::function<void(StorageTx&)>& work, const char* begin) {
    auto conn = Acquire();
    // Gives the connection back on each way out, by return or by exception. It is declared after
    // `conn`, so it is destroyed while `conn` still exists.
    struct Return {
      PostgresStorage& s;
      std::unique_ptr<Connection>& c;
      ~Return() { s.Release(std::move(c)); }
    } giveBack{*this, conn};
    // One generator per thread needs no lock, and separate seeds make colliding threads wait for
    // different times.
    thread_local std::minstd_rand jitter(std::random_device{}());
    for (int attempt = 1;; ++attempt) {
      // A connection broken in earlier use is reconnected before BEGIN. If that fails, the script
      // below throws an error without a state, which is not retried.
      if (conn->Broken()) conn->Reset();
      try {
        conn->Script(begin);
        PgTx tx(*conn);
        work(tx);
        // Inside the try because PostgreSQL may report a serialization conflict only at the
        // commit.
        conn->Script("COMMIT");
        return;
      } catch (const PgError& e) {
        Rollback(*conn);
        // Retried are a serialization failure (40001), a deadlock (40P01) and a unique violation
        // (23505), which may vanish once the other transaction's row is visible. A lost connection
        // is not: after a broken COMMIT nobody can tell whether it took effect.
        if (!Retryable(e.State()) || attempt >= kMaxAttempts) throw;
        // Back off a little, longer after each lost conflict, so that a crowd
        // of writers of one row does not keep colliding.
        int ceilingUs = 200 << std::min(attempt, 6);
        // The wait is random, under 400 us after the first attempt, under 800 after the second,
        // and under 12800 from the sixth on. The connection stays borrowed meanwhile.
        std::this_thread::sleep_for(std::chrono::microseconds(jitter() % ceilingUs));
      } catch (...) {
        // Anything else thrown by `work` undoes the transaction and reaches the caller unchanged,
        // so throwing is how work cancels itself.
        Rollback(*conn);
        throw;
      }
    }
  }

  // Errors are swallowed so that the one that led here is what the caller sees. On a broken
  // connection there is nothing to send: the server drops the open transaction itself.
  static void Rollback(Connection& c) {
    try {
      if (!c.Broken()) c.Script("ROLLBACK");
    } catch (...) {
    }
  }

  // All pending versions run in a single transaction; PostgreSQL undoes schema changes too, so a
  // failure leaves the database as it was.
  static void Migrate(Connection& c) {
    c.Script("BEGIN");
    try {
      // One process migrates at a time; the others wait here and then find
      // the versions applied.
      c.Script("SELECT pg_advisory_xact_lock(7366201)");
      // Created after the lock is held, since two processes creating the same table at once can
      // collide even with IF NOT EXISTS.
      c.Script(
          "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
      // A new database has no rows and counts as version 0. The lock lasts until the transaction
      // ends.
      std::int64_t current = c.Exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations").Int(0, 0);
      // Each migration is written from the schema's description (Schema.h),
      // applied once, in order, and recorded here.
      const Schema& schema = ServiceSchema();
      // With version 3 recorded and 5 the latest, 4 and 5 are applied; when nothing is newer the
      // loop does not run.
      for (int version = int(current) + 1; version <= LatestPostgresMigration(schema); ++version) {
        std::string sql = PostgresMigrationSql(schema, version);
        // A version with no SQL for PostgreSQL is still recorded below, so the count moves past
        // it.
        if (!sql.empty()) c.Script(sql.c_str());
        c.Exec(
            "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, "
            "(EXTRACT(EPOCH FROM clock_timestamp()) * 1000)::BIGINT)",
            {std::to_string(version)});
      }
      c.Script("COMMIT");
    } catch (...) {
      Rollback(c);
      throw;
    }
  }

  std::unique_ptr<Connection> Acquire() {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting and after each wake-up, so a spurious one does no
    // harm. On a timeout no transaction has begun, and the caller gets the error without a retry.
    if (!ready_.wait_for(lock, std::chrono::seconds(30), [&] { return !idle_.empty(); })) {
      throw std::runtime_error("no PostgreSQL connection came free in 30 s");
    }
    // The connection given back last is lent first.
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return c;
  }
  void Release(std::unique_ptr<Connection> c) {
    {
      std::lock_guard lock(mutex_);
      // It may come back broken; Run repairs it when it is next borrowed.
      idle_.push_back(std::move(c));
    }
    // Called after the lock is let go, so the woken thread need not wait for it. One connection
    // serves one waiter.
    ready_.notify_one();
  }

  std::string uri_;
  std::mutex mutex_;
  std::condition_variable ready_;
  // Guarded by mutex_ and holding only connections not in use; a borrowed one belongs to its Run
  // call, so the storage must outlive all of them.
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

bool IsPostgresUri(const std::string& db) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // is case-sensitive.
  return db.rfind("postgres://", 0) == 0 || db.rfind("postgresql://", 0) == 0;
}

// Throws when a connection cannot be opened or a migration fails, so a storage that is returned
// has its schema up to date.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& uri, int poolSize) {
  return std::make_unique<PostgresStorage>(uri, poolSize);
}

}  // namespace zupi::backend
