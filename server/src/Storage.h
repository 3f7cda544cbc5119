// The backend's persistence interface. The service runs every operation as one
// transaction through Storage::Transact: the callback's writes commit together
// when it returns and are all rolled back when it throws. Implementations must
// be safe to call from many threads; a callback must not call Transact again.
// A storage shared by several processes may run a callback again after a
// conflict with a concurrent transaction (its first run rolled back), so a
// callback sets everything it hands out on every run.
// Rows are plain records; times are milliseconds since 1970 (UTC).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zupi::backend {

struct PlayerRow {
  std::string playerId;
  // SHA-256 of the device id the player logs in with: the id itself is a
  // login credential and is never stored.
  std::string deviceHash;
  std::optional<std::string> displayName;
  std::string avatarUrl;
  std::int64_t createdAt = 0;
  // The play clock: wall time up to which run reports have been credited with
  // play (the creation time before any report). It may run ahead of the wall
  // clock by the service's small tolerance, never more.
  std::int64_t lastReportAt = 0;
  // Diamantitos the play reported since the last balance push may have earned.
  std::int64_t diamantitosCredit = 0;
  // Loot-box spins bought and not yet used; the daily free spin is separate.
  std::int64_t lootBoxSpins = 0;
  std::int64_t lastFreeSpinDay = -1;
};

struct NamedPlayer {
  std::string playerId;
  std::string displayName;
};

struct SessionRow {
  std::string playerId;
  std::int64_t expiresAt = 0;
};

struct ItemRow {
  std::string instanceId;
  std::string playerId;
  std::string itemId;
  std::string itemClass;
  std::optional<std::int64_t> remainingUses;
  std::int64_t grantedAt = 0;
};

struct LedgerRow {
  std::string playerId;
  std::string currency;
  std::int64_t delta = 0;
  std::int64_t balanceAfter = 0;
  std::string reason;  // "purchase", "set_value", "set_value_clamped", "ad_reward", ...
  std::string detail;  // free text: item id, request id, why a value was clamped
  std::int64_t at = 0;
};

struct StatisticRow {
  std::string playerId;
  std::string name;
  std::int64_t value = 0;
  // Global order in which values were reached; ties rank the earlier first.
  std::int64_t seq = 0;
};

struct BestRecordRow {
  std::string measure;
  int slot = 0;  // 0 best, 1 second
  std::string playerId;
  std::int64_t value = 0;
};

// A parameter of StorageTx::Query, and a cell of its answer (none for NULL).
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;
// A run a player's game opened and has not reported yet.
struct OpenRunRow {
  std::string runId;
  std::int64_t startedAt = 0;
  // The player's play clock when the run opened (see started_runs).
  std::int64_t playClockAtStart = 0;
};

// Events a player stored on one UTC day and their bodies' total size.
struct EventDayRow {
  std::int64_t events = 0;
  std::int64_t bytes = 0;
};

// The highest a player climbed in one endless world (1..3) in a run whose
// score the board took.
struct WorldHeightRow {
  std::string playerId;
  std::int64_t world = 0;
  std::int64_t height = 0;
  std::int64_t reachedAt = 0;
};

struct RunReportRow {
  std::string playerId;
  std::int64_t at = 0;
  std::string date;
  std::int64_t timePlayed = 0;
  std::int64_t kills = 0;
  std::int64_t points = 0;
  std::int64_t height = 0;
};

class StorageTx {
 public:
  virtual ~StorageTx() = default;

  // Players. InsertPlayer answers false when the device already has an account.
  virtual bool InsertPlayer(const PlayerRow& row) = 0;
  virtual std::optional<PlayerRow> FindPlayer(const std::string& playerId) = 0;
  // Players of the given ids that exist, in no particular order (at most 100 ids).
  virtual std::vector<PlayerRow> FindPlayers(const std::vector<std::string>& playerIds) = 0;
  virtual std::optional<PlayerRow> FindPlayerByDevice(const std::string& deviceHash) = 0;
  virtual std::optional<PlayerRow> FindPlayerByNameKey(const std::string& nameKey) = 0;
  // Writes every mutable field except the display name.
  virtual void UpdatePlayer(const PlayerRow& row) = 0;
  // False when another player holds the name key. The key is written as made
  // by the current fold (kDisplayNameFold).
  virtual bool SetDisplayName(const std::string& playerId, const std::string& name, const std::string& nameKey) = 0;
  // Players whose name key an older fold made, oldest account first.
  virtual std::vector<NamedPlayer> ListNamesFoldedBefore(int fold) = 0;
  // A key made again by `fold`; none when another player holds that key.
  virtual void SetNameKey(const std::string& playerId, const std::optional<std::string>& nameKey, int fold) = 0;

  // Sessions, keyed by the hash of their token.
  virtual void InsertSession(const std::string& tokenHash, const SessionRow& row) = 0;
  virtual std::optional<SessionRow> FindSession(const std::string& tokenHash) = 0;
  virtual void DeleteExpiredSessions(std::int64_t now) = 0;
  virtual void DeleteSession(const std::string& tokenHash) = 0;
  virtual void DeleteSessionsOfPlayer(const std::string& playerId) = 0;

  // Virtual currencies; an absent balance reads as none.
  virtual std::optional<std::int64_t> GetBalance(const std::string& playerId, const std::string& currency) = 0;
  virtual void SetBalance(const std::string& playerId, const std::string& currency, std::int64_t amount) = 0;
  virtual std::map<std::string, std::int64_t> ListBalances(const std::string& playerId) = 0;
  // What a player spent below a balance of 0 (0 when nothing is owed); the
  // service keeps the balance at 0 meanwhile and the next earning pays it.
  virtual std::int64_t GetDebt(const std::string& playerId, const std::string& currency) = 0;
  virtual void SetDebt(const std::string& playerId, const std::string& currency, std::int64_t amount) = 0;
  virtual void AppendLedger(const LedgerRow& row) = 0;
  virtual std::vector<LedgerRow> ListLedger(const std::string& playerId) = 0;

  // Inventory.
  virtual std::vector<ItemRow> ListItems(const std::string& playerId) = 0;
  virtual std::optional<ItemRow> FindItemInstance(const std::string& instanceId) = 0;
  virtual std::optional<ItemRow> FindItemOfPlayer(const std::string& playerId, const std::string& itemId) = 0;
  virtual void InsertItem(const ItemRow& row) = 0;
  virtual void SetItemUses(const std::string& instanceId, std::optional<std::int64_t> uses) = 0;

  // Answers of purchases, kept so that a replayed request id gets the same answer.
  virtual std::optional<std::string> FindPurchase(const std::string& playerId, const std::string& requestId) = 0;
  virtual void InsertPurchase(const std::string& playerId, const std::string& requestId, const std::string& answer,
                              std::int64_t at) = 0;

  // Player data; an empty key list reads every key.
  virtual std::map<std::string, std::string> GetPlayerData(const std::string& playerId,
                                                           const std::vector<std::string>& keys) = 0;
  virtual void PutPlayerData(const std::string& playerId, const std::string& key, const std::string& value,
                             std::int64_t at) = 0;
  virtual void DeletePlayerData(const std::string& playerId, const std::string& key) = 0;

  // Statistics.
  virtual std::optional<StatisticRow> GetStatistic(const std::string& playerId, const std::string& name) = 0;
  virtual void PutStatistic(const StatisticRow& row) = 0;
  virtual void ForEachStatistic(const std::string& name, const std::function<void(const StatisticRow&)>& visit) = 0;
  virtual std::vector<BestRecordRow> ListBestRecords() = 0;
  virtual void PutBestRecord(const BestRecordRow& row) = 0;
  // Keeps the row unless the player already reached that height or more there.
  virtual void RaiseWorldHeight(const WorldHeightRow& row) = 0;
  // The heights in `world` of those of the given players who have one, in no
  // particular order (at most 100 ids).
  virtual std::vector<WorldHeightRow> ListWorldHeights(std::int64_t world,
                                                       const std::vector<std::string>& playerIds) = 0;
  // The next value of the global order of statistic changes, when the storage
  // keeps it (shared by every process on the database); none lets the service
  // count it itself.
  virtual std::optional<std::int64_t> NextStatisticSeq() { return std::nullopt; }

  // Runs: each game of a player opens its own; opening one beyond `keep`
  // open drops the oldest (the run opened is always kept), and opening one
  // already open changes nothing.
  virtual void OpenRun(const std::string& playerId, const OpenRunRow& run, int keep) = 0;
  virtual std::optional<OpenRunRow> FindOpenRun(const std::string& playerId, const std::string& runId) = 0;
  virtual void CloseRun(const std::string& playerId, const std::string& runId) = 0;

  // Answers of balance changes and run reports by request id, kept so that a
  // request sent again gets the first answer and changes nothing.
  virtual std::optional<std::string> FindAppliedRequest(const std::string& playerId, const std::string& requestId) = 0;
  virtual void InsertAppliedRequest(const std::string& playerId, const std::string& requestId,
                                    const std::string& answer, std::int64_t at) = 0;

  // The daily event caps' counts (zero when nothing was stored that day).
  virtual EventDayRow GetEventDay(const std::string& playerId, std::int64_t day) = 0;
  virtual void PutEventDay(const std::string& playerId, std::int64_t day, const EventDayRow& row) = 0;

  // Append-only records.
  virtual void InsertRunReport(const RunReportRow& row) = 0;
  virtual void InsertEvent(const std::string& playerId, const std::string& name, const std::string& body,
                           std::int64_t at) = 0;
  virtual void InsertAdActivity(const std::string& playerId, const std::string& placementId,
                                const std::string& rewardId, const std::string& activity, std::int64_t at) = 0;

  // How many times a player reported this activity for a placement and reward.
  virtual std::int64_t CountAdActivity(const std::string& playerId, const std::string& placementId,
                                       const std::string& rewardId, const std::string& activity) = 0;

  // Rewarded-ad views used per player, placement and UTC day.
  virtual std::int64_t GetAdViewsUsed(const std::string& playerId, const std::string& placementId,
                                      std::int64_t day) = 0;
  virtual void SetAdViewsUsed(const std::string& playerId, const std::string& placementId, std::int64_t day,
                              std::int64_t used) = 0;

  // The operators' console (server/src/admin) reads and writes the tables in
  // ways the game never does, in SQL that both databases read alike, with `?`
  // for each parameter. `sql` must live as long as the process (a literal):
  // statements are prepared once. Cells come back as text.
  virtual std::vector<SqlRow> Query(const char* sql, const std::vector<SqlValue>& params = {}) = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // Runs `work` as one transaction (see the header comment); it returns once
  // the transaction is on disk.
  virtual void Transact(const std::function<void(StorageTx&)>& work) = 0;
  // Transact for a write a crash of the machine may lose: it may return once
  // committed, before its sync (a killed process still loses nothing that
  // returned). The next write that Transact returns from is on disk with it
  // and with everything committed before. By default Transact.
  virtual void TransactUnsynced(const std::function<void(StorageTx&)>& work) { Transact(work); }
  // Runs `work`, which only reads, as one transaction that sees committed
  // data only; a storage may run such reads beside each other and beside a
  // write. By default a transaction like any other.
  virtual void Read(const std::function<void(StorageTx&)>& work) { Transact(work); }
  // Whether other service processes write the same data: what a process
  // keeps of it (the sessions it has seen) must then be read again now and
  // then. Data that one process alone opens changes only through it.
  virtual bool SharedWithOtherProcesses() const { return true; }
};

}  // namespace zupi::backend
