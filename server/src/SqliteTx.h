// StorageTx on one SQLite connection, inside the transaction (or the
// savepoint of a grouped write) its storage has begun. Every statement is
// prepared once per connection and bound with parameters. Its operations are
// defined by concern: accounts and the economy in SqliteTxAccounts.cpp, the
// board and the statistics in SqliteTxStats.cpp.
#pragma once

#include "SqliteConnection.h"
#include "Storage.h"

namespace zupi::backend {

// Carries out the StorageTx calls as SQL on a borrowed connection: methods prepare their statement
// through s_, bind the arguments in the order of the question marks, then step or run it and copy
// the cells into plain rows. The object caches no rows, so a read sees what earlier writes in the
// same transaction left. Nothing here begins, commits or rolls back; an exception has to reach the
// code that opened the transaction for a half-done operation to be undone. Setters take the final
// value, so callers read, compute and write within one transaction.
class SqliteTx : public StorageTx {
 public:
  // Only keeps the reference and runs no statement, so the transaction must already be open when
  // the first method is called.
  explicit SqliteTx(SqliteConnection& s) : s_(s) {}

  // Players, sessions, player data.
  bool InsertPlayer(const PlayerRow& r) override;
  std::optional<PlayerRow> FindPlayer(const std::string& id) override;
  std::vector<PlayerRow> FindPlayers(const std::vector<std::string>& ids) override;
  std::optional<PlayerRow> FindPlayerByDevice(const std::string& deviceHash) override;
  std::optional<PlayerRow> FindPlayerByNameKey(const std::string& key) override;
  void UpdatePlayer(const PlayerRow& r) override;
  // Name, key and fold change in one statement, so a refused key leaves the old name in place too.
  bool SetDisplayName(const std::string& id, const std::string& name, const std::string& key) override;
  std::vector<NamedPlayer> ListNamesFoldedBefore(int fold) override;
  void SetNameKey(const std::string& id, const std::optional<std::string>& key, int fold) override;
  void InsertSession(const std::string& hash, const SessionRow& r) override;
  std::optional<SessionRow> FindSession(const std::string& hash) override;
  void DeleteExpiredSessions(std::int64_t now) override;
  void DeleteSession(const std::string& hash) override;
  void DeleteSessionsOfPlayer(const std::string& id) override;
  std::map<std::string, std::string> GetPlayerData(const std::string& id,
                                                   const std::vector<std::string>& keys) override;
  void PutPlayerData(const std::string& id, const std::string& key, const std::string& value, std::int64_t at) override;
  void DeletePlayerData(const std::string& id, const std::string& key) override;

  // Balances, debts, the ledger, items, purchases, rewarded-ad views.
  std::optional<std::int64_t> GetBalance(const std::string& id, const std::string& cur) override;
  void SetBalance(const std::string& id, const std::string& cur, std::int64_t amount) override;
  std::map<std::string, std::int64_t> ListBalances(const std::string& id) override;
  std::int64_t GetDebt(const std::string& id, const std::string& cur) override;
  // Takes the whole debt that remains, not a change to it.
  void SetDebt(const std::string& id, const std::string& cur, std::int64_t amount) override;
  void AppendLedger(const LedgerRow& r) override;
  std::vector<LedgerRow> ListLedger(const std::string& id) override;
  std::vector<ItemRow> ListItems(const std::string& id) override;
  std::optional<ItemRow> FindItemInstance(const std::string& instance) override;
  std::optional<ItemRow> FindItemOfPlayer(const std::string& id, const std::string& item) override;
  void InsertItem(const ItemRow& r) override;
  void SetItemUses(const std::string& instance, std::optional<std::int64_t> uses) override;
  std::optional<std::string> FindPurchase(const std::string& id, const std::string& req) override;
  void InsertPurchase(const std::string& id, const std::string& req, const std::string& answer,
                      std::int64_t at) override;
  void InsertAdActivity(const std::string& id, const std::string& placement, const std::string& reward,
                        const std::string& activity, std::int64_t at) override;
  std::int64_t CountAdActivity(const std::string& id, const std::string& placement, const std::string& reward,
                               const std::string& activity) override;
  std::int64_t GetAdViewsUsed(const std::string& id, const std::string& placement, std::int64_t day) override;
  // Takes the new total for that day: after GetAdViewsUsed answers 3, one more view is written as
  // 4.
  void SetAdViewsUsed(const std::string& id, const std::string& placement, std::int64_t day,
                      std::int64_t used) override;

  // Statistics, best records, run reports, player events.
  std::optional<StatisticRow> GetStatistic(const std::string& id, const std::string& name) override;
  void PutStatistic(const StatisticRow& r) override;
  // Hands rows over one at a time instead of collecting them. The reference given to visit is
  // valid only during that call, so a visitor copies what it wants to keep.
  void ForEachStatistic(const std::string& name, const std::function<void(const StatisticRow&)>& visit) override;
  std::vector<BestRecordRow> ListBestRecords() override;
  void PutBestRecord(const BestRecordRow& r) override;
  void RaiseWorldHeight(const WorldHeightRow& r) override;
  std::vector<WorldHeightRow> ListWorldHeights(std::int64_t world, const std::vector<std::string>& ids) override;
  void InsertRunReport(const RunReportRow& r) override;
  void InsertEvent(const std::string& id, const std::string& name, const std::string& body, std::int64_t at) override;
  // The limit counts the run being opened, so keep should be at least 1.
  void OpenRun(const std::string& id, const OpenRunRow& run, int keep) override;
  std::optional<OpenRunRow> FindOpenRun(const std::string& id, const std::string& runId) override;
  void CloseRun(const std::string& id, const std::string& runId) override;
  std::optional<std::string> FindAppliedRequest(const std::string& id, const std::string& requestId) override;
  void InsertAppliedRequest(const std::string& id, const std::string& requestId, const std::string& answer,
                            std::int64_t at) override;
  EventDayRow GetEventDay(const std::string& id, std::int64_t day) override;
  void PutEventDay(const std::string& id, std::int64_t day, const EventDayRow& row) override;

  // Parameters fill the question marks from left to right. A statement that yields no rows, such
  // as a plain update, gives an empty list.
  std::vector<SqlRow> Query(const char* sql, const std::vector<SqlValue>& params) override;

 private:
  // Shared tail of the lookups that expect at most one player. The statement must select
  // kPlayerColumns in their order and take exactly one text parameter, because the row is read by
  // position.
  std::optional<PlayerRow> FindOnePlayer(const char* sql, const std::string& arg);

  // Borrowed, not owned: the connection has to outlive this object.
  SqliteConnection& s_;
};

}  // namespace zupi::backend
