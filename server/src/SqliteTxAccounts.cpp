// SqliteTx: accounts (players, sessions, player data) and the economy
// (balances, debts, the ledger, items, purchases, rewarded-ad views).
#include <algorithm>

#include "DisplayName.h"
#include "SqlText.h"
#include "SqliteTx.h"

namespace zupi::backend {
namespace {

// Stores and reads what belongs to a player: the account row, sessions, keyed data, currencies
// with their debts and ledger, items, purchases and ad views. Full player and item rows pass
// through ReadPlayer and ReadItem, which pick cells by position, so the shared column lists and
// those readers have to change together. The methods do not keep related tables in step:
// SetBalance writes no ledger line and InsertPurchase grants no item, so the caller combines such
// calls in one transaction. Single lookups answer none or zero when there is no row.
constexpr std::size_t kMaxPlayersPerLookup = 100;

// The trailing space matters, since each user appends its WHERE clause directly to this text.
const char* kItemSelect = "SELECT instance_id, player_id, item_id, item_class, remaining_uses, granted_at FROM items ";
// The name key and its fold are left out: they are used in conditions and updates but never come
// back in a PlayerRow.
const char* kPlayerColumns =
    "player_id, device_hash, display_name, avatar_url, created_at, last_report_at, di_credit, "
    "lootbox_spins, last_free_spin_day";

// The indexes follow kPlayerColumns. A column inserted in the middle of that list shifts every
// later index here, so a new one is easiest to add at the end of both.
PlayerRow ReadPlayer(SqliteQuery& q) {
  PlayerRow r;
  r.playerId = q.Text(0);
  r.deviceHash = q.Text(1);
  // NULL until SetDisplayName has run, hence the optional read.
  r.displayName = q.OptText(2);
  r.avatarUrl = q.Text(3);
  r.createdAt = q.Int(4);
  r.lastReportAt = q.Int(5);
  r.diamantitosCredit = q.Int(6);
  r.lootBoxSpins = q.Int(7);
  r.lastFreeSpinDay = q.Int(8);
  return r;
}

ItemRow ReadItem(SqliteQuery& q) {
  ItemRow r;
  r.instanceId = q.Text(0);
  r.playerId = q.Text(1);
  r.itemId = q.Text(2);
  r.itemClass = q.Text(3);
  // NULL reads as none, which stays distinct from an item with 0 uses left.
  r.remainingUses = q.OptInt(4);
  r.grantedAt = q.Int(5);
  return r;
}

}  // namespace

// Creates the account unless the device already has one, and tells the two cases apart by counting
// changed rows. The display name is stored as NULL even if the row carries one, because a name has
// to go through SetDisplayName to get its key.
bool SqliteTx::InsertPlayer(const PlayerRow& r) {
  // The conflict clause covers device_hash alone; a clash on another unique column is not
  // swallowed by it.
  static const char* sql =
      "INSERT INTO players (player_id, device_hash, display_name, avatar_url, created_at, "
      "last_report_at, di_credit, lootbox_spins, last_free_spin_day) "
      "VALUES (?, ?, NULL, ?, ?, ?, ?, ?, ?) ON CONFLICT (device_hash) DO NOTHING";
  auto q = s_.Prepare(sql);
  q.Bind(r.playerId).Bind(r.deviceHash).Bind(r.avatarUrl).Bind(r.createdAt).Bind(r.lastReportAt);
  q.Bind(r.diamantitosCredit).Bind(r.lootBoxSpins).Bind(r.lastFreeSpinDay);
  q.Run();
  // changes() reports the rows touched by the latest completed insert, update or delete on this
  // connection: 1 after a real insert, 0 after DO NOTHING. No other write may come between the
  // insert and this query.
  static const char* changed = "SELECT changes()";
  auto c = s_.Prepare(changed);
  c.Step();
  return c.Int(0) == 1;
}

std::optional<PlayerRow> SqliteTx::FindPlayer(const std::string& id) {
  // Built once and kept static, so the pointer passed on stays the same and valid from call to
  // call.
  static const std::string sql = Sql({"SELECT ", kPlayerColumns, " FROM players WHERE player_id = ?"});
  return FindOnePlayer(sql.c_str(), id);
}

// Looks the ids up in groups of at most kMaxPlayersPerLookup: 250 ids take three statements, with
// 100, 100 and 50 marks. Unknown ids yield no row, and an empty list runs no statement. An id
// repeated within a group comes back once, so the result must be matched by playerId, not by
// position.
std::vector<PlayerRow> SqliteTx::FindPlayers(const std::vector<std::string>& ids) {
  // One statement text per list length, kept for the life of the process so
  // that the statement cache can key on it.
  static const std::vector<std::string> sqlByCount = [] {
    // One extra slot lets the text for n ids sit at index n; index 0 stays empty and is never
    // used, since n is at least 1 inside the loop below.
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
    // The last group may be shorter, and the number of marks must equal the number of ids bound.
    std::size_t n = std::min(kMaxPlayersPerLookup, ids.size() - first);
    auto q = s_.Prepare(sqlByCount[n].c_str());
    for (std::size_t i = 0; i < n; ++i) q.Bind(ids[first + i]);
    while (q.Step()) out.push_back(ReadPlayer(q));
  }
  return out;
}

std::optional<PlayerRow> SqliteTx::FindPlayerByDevice(const std::string& deviceHash) {
  static const std::string sql = Sql({"SELECT ", kPlayerColumns, " FROM players WHERE device_hash = ?"});
  return FindOnePlayer(sql.c_str(), deviceHash);
}

// Expects the folded key, not the name as displayed. Players whose key is NULL cannot match,
// because NULL equals nothing in SQL.
std::optional<PlayerRow> SqliteTx::FindPlayerByNameKey(const std::string& key) {
  static const std::string sql = Sql({"SELECT ", kPlayerColumns, " FROM players WHERE name_key = ?"});
  return FindOnePlayer(sql.c_str(), key);
}

// Overwrites all five listed columns from the row, so start from a freshly read PlayerRow; a
// partly filled one would reset the rest to defaults. Changes to the device hash, creation time or
// display name in the row are ignored, and an unknown id updates nothing.
void SqliteTx::UpdatePlayer(const PlayerRow& r) {
  static const char* sql =
      "UPDATE players SET avatar_url = ?, last_report_at = ?, di_credit = ?, lootbox_spins = ?, "
      "last_free_spin_day = ? WHERE player_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(r.avatarUrl).Bind(r.lastReportAt).Bind(r.diamantitosCredit).Bind(r.lootBoxSpins);
  q.Bind(r.lastFreeSpinDay).Bind(r.playerId);
  q.Run();
}

bool SqliteTx::SetDisplayName(const std::string& id, const std::string& name, const std::string& key) {
  // The fold number is a compile-time constant, so it is written into the text and leaves only
  // three parameters to bind.
  static const std::string sql =
      "UPDATE players SET display_name = ?, name_key = ?, name_fold = " + std::to_string(kDisplayNameFold) +
      " WHERE player_id = ?";
  auto q = s_.Prepare(sql.c_str());
  q.Bind(name).Bind(key).Bind(id);
  // A taken key is an expected outcome here, so it is answered as false where the other writes use
  // Run.
  return q.StepUnique();
}

// Finds the names whose keys need making again. The order is fixed by creation time and then id,
// so when two old names now fold to the same key, a caller working down the list reaches the older
// account first.
std::vector<NamedPlayer> SqliteTx::ListNamesFoldedBefore(int fold) {
  static const char* sql =
      "SELECT player_id, display_name FROM players WHERE name_fold < ? AND display_name IS NOT NULL "
      "ORDER BY created_at, player_id";
  auto q = s_.Prepare(sql);
  q.Bind(std::int64_t(fold));
  std::vector<NamedPlayer> out;
  while (q.Step()) out.push_back({q.Text(0), q.Text(1)});
  return out;
}

// Leaves the displayed name alone. This uses Run, not StepUnique, so the caller settles a clash
// beforehand and passes none. The fold is stored even then, which keeps the player from being
// listed again for that fold.
void SqliteTx::SetNameKey(const std::string& id, const std::optional<std::string>& key, int fold) {
  static const char* sql = "UPDATE players SET name_key = ?, name_fold = ? WHERE player_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(key).Bind(std::int64_t(fold)).Bind(id);
  q.Run();
}

void SqliteTx::InsertSession(const std::string& hash, const SessionRow& r) {
  static const char* sql = "INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)";
  auto q = s_.Prepare(sql);
  q.Bind(hash).Bind(r.playerId).Bind(r.expiresAt);
  q.Run();
}

// Does not compare the expiry with the clock: a session past its time is still returned until it
// is deleted, so the caller checks expiresAt.
std::optional<SessionRow> SqliteTx::FindSession(const std::string& hash) {
  static const char* sql = "SELECT player_id, expires_at FROM sessions WHERE token_hash = ?";
  auto q = s_.Prepare(sql);
  q.Bind(hash);
  if (!q.Step()) return std::nullopt;
  return SessionRow{q.Text(0), q.Int(1)};
}

void SqliteTx::DeleteExpiredSessions(std::int64_t now) {
  // The limit is inclusive: a session with expires_at 5000 is already removed when now is 5000.
  static const char* sql = "DELETE FROM sessions WHERE expires_at <= ?";
  auto q = s_.Prepare(sql);
  q.Bind(now);
  q.Run();
}

void SqliteTx::DeleteSession(const std::string& hash) {
  static const char* sql = "DELETE FROM sessions WHERE token_hash = ?";
  auto q = s_.Prepare(sql);
  q.Bind(hash);
  q.Run();
}

void SqliteTx::DeleteSessionsOfPlayer(const std::string& id) {
  static const char* sql = "DELETE FROM sessions WHERE player_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id);
  q.Run();
}

// Keys without a stored value are absent from the map rather than mapped to an empty string.
std::map<std::string, std::string> SqliteTx::GetPlayerData(const std::string& id,
                                                           const std::vector<std::string>& keys) {
  std::map<std::string, std::string> out;
  // An empty list means everything, so a caller whose filter came out empty must not call this
  // expecting nothing.
  if (keys.empty()) {
    static const char* sql = "SELECT data_key, data_value FROM player_data WHERE player_id = ?";
    auto q = s_.Prepare(sql);
    q.Bind(id);
    while (q.Step()) out[q.Text(0)] = q.Text(1);
    return out;
  }
  static const char* sql = "SELECT data_value FROM player_data WHERE player_id = ? AND data_key = ?";
  // One short statement per key keeps the text constant whatever the number of keys.
  for (const auto& key : keys) {
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(key);
    if (q.Step()) out[key] = q.Text(0);
  }
  return out;
}

// Inserts or replaces, so a key has one value per player and updated_at tells when it was last
// written, even if the value is the same.
void SqliteTx::PutPlayerData(const std::string& id, const std::string& key, const std::string& value, std::int64_t at) {
  static const char* sql =
      "INSERT INTO player_data (player_id, data_key, data_value, updated_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (player_id, data_key) DO UPDATE SET data_value = excluded.data_value, "
      "updated_at = excluded.updated_at";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(key).Bind(value).Bind(at);
  q.Run();
}

void SqliteTx::DeletePlayerData(const std::string& id, const std::string& key) {
  static const char* sql = "DELETE FROM player_data WHERE player_id = ? AND data_key = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(key);
  q.Run();
}

// None when nothing matches. Only the first row is read, which suffices for columns that identify
// one player.
std::optional<PlayerRow> SqliteTx::FindOnePlayer(const char* sql, const std::string& arg) {
  auto q = s_.Prepare(sql);
  q.Bind(arg);
  if (!q.Step()) return std::nullopt;
  return ReadPlayer(q);
}

// None means that no balance was ever set, which differs from a stored 0; the caller decides what
// a missing one counts as.
std::optional<std::int64_t> SqliteTx::GetBalance(const std::string& id, const std::string& cur) {
  static const char* sql = "SELECT amount FROM balances WHERE player_id = ? AND currency = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(cur);
  if (!q.Step()) return std::nullopt;
  return q.Int(0);
}

// Stores the amount as given, without a range check or a ledger line; AppendLedger is a separate
// call.
void SqliteTx::SetBalance(const std::string& id, const std::string& cur, std::int64_t amount) {
  static const char* sql =
      "INSERT INTO balances (player_id, currency, amount) VALUES (?, ?, ?) "
      "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(cur).Bind(amount);
  q.Run();
}

std::map<std::string, std::int64_t> SqliteTx::ListBalances(const std::string& id) {
  static const char* sql = "SELECT currency, amount FROM balances WHERE player_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id);
  std::map<std::string, std::int64_t> out;
  while (q.Step()) out[q.Text(0)] = q.Int(1);
  return out;
}

std::int64_t SqliteTx::GetDebt(const std::string& id, const std::string& cur) {
  static const char* sql = "SELECT amount FROM debts WHERE player_id = ? AND currency = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(cur);
  return q.Step() ? q.Int(0) : 0;
}

void SqliteTx::SetDebt(const std::string& id, const std::string& cur, std::int64_t amount) {
  // A paid debt has no row, and GetDebt reads the missing row as 0. Setting 30 and then 0
  // therefore leaves the table as it was before the debt.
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

// The balance after the change is taken from the row, not computed, so the caller passes the same
// amount it gives to SetBalance.
void SqliteTx::AppendLedger(const LedgerRow& r) {
  static const char* sql =
      "INSERT INTO ledger (player_id, currency, delta, balance_after, reason, detail, at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)";
  auto q = s_.Prepare(sql);
  q.Bind(r.playerId).Bind(r.currency).Bind(r.delta).Bind(r.balanceAfter).Bind(r.reason);
  q.Bind(r.detail).Bind(r.at);
  q.Run();
}

std::vector<LedgerRow> SqliteTx::ListLedger(const std::string& id) {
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

std::vector<ItemRow> SqliteTx::ListItems(const std::string& id) {
  // The instance id breaks ties between items granted in the same millisecond, so the list keeps a
  // stable order.
  static const std::string sql = Sql({kItemSelect, "WHERE player_id = ? ORDER BY granted_at, instance_id"});
  auto q = s_.Prepare(sql.c_str());
  q.Bind(id);
  std::vector<ItemRow> out;
  while (q.Step()) out.push_back(ReadItem(q));
  return out;
}

std::optional<ItemRow> SqliteTx::FindItemInstance(const std::string& instance) {
  static const std::string sql = Sql({kItemSelect, "WHERE instance_id = ?"});
  auto q = s_.Prepare(sql.c_str());
  q.Bind(instance);
  if (!q.Step()) return std::nullopt;
  return ReadItem(q);
}

// A player may hold several instances of one item; the one granted first is returned, whether or
// not it has uses left.
std::optional<ItemRow> SqliteTx::FindItemOfPlayer(const std::string& id, const std::string& item) {
  static const std::string sql = Sql({kItemSelect, "WHERE player_id = ? AND item_id = ? ORDER BY granted_at LIMIT 1"});
  auto q = s_.Prepare(sql.c_str());
  q.Bind(id).Bind(item);
  if (!q.Step()) return std::nullopt;
  return ReadItem(q);
}

void SqliteTx::InsertItem(const ItemRow& r) {
  static const char* sql =
      "INSERT INTO items (instance_id, player_id, item_id, item_class, remaining_uses, granted_at) "
      "VALUES (?, ?, ?, ?, ?, ?)";
  auto q = s_.Prepare(sql);
  q.Bind(r.instanceId).Bind(r.playerId).Bind(r.itemId).Bind(r.itemClass).Bind(r.remainingUses);
  q.Bind(r.grantedAt);
  q.Run();
}

// None writes NULL. An unknown instance changes nothing and is not reported.
void SqliteTx::SetItemUses(const std::string& instance, std::optional<std::int64_t> uses) {
  static const char* sql = "UPDATE items SET remaining_uses = ? WHERE instance_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(uses).Bind(instance);
  q.Run();
}

// A found answer means the request was already carried out, so look here before charging; the
// stored text is returned unchanged.
std::optional<std::string> SqliteTx::FindPurchase(const std::string& id, const std::string& req) {
  static const char* sql = "SELECT answer FROM purchases WHERE player_id = ? AND request_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(req);
  if (!q.Step()) return std::nullopt;
  return q.Text(0);
}

// A plain insert with no conflict clause: the first answer is not overwritten. Written in the same
// transaction as the charge, it is kept or rolled back with it.
void SqliteTx::InsertPurchase(const std::string& id, const std::string& req, const std::string& answer,
                              std::int64_t at) {
  static const char* sql = "INSERT INTO purchases (player_id, request_id, answer, at) VALUES (?, ?, ?, ?)";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(req).Bind(answer).Bind(at);
  q.Run();
}

void SqliteTx::InsertAdActivity(const std::string& id, const std::string& placement, const std::string& reward,
                                const std::string& activity, std::int64_t at) {
  static const char* sql =
      "INSERT INTO ad_activity (player_id, placement_id, reward_id, activity, at) "
      "VALUES (?, ?, ?, ?, ?)";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(placement).Bind(reward).Bind(activity).Bind(at);
  q.Run();
}

std::int64_t SqliteTx::CountAdActivity(const std::string& id, const std::string& placement, const std::string& reward,
                                       const std::string& activity) {
  static const char* sql =
      "SELECT COUNT(*) FROM ad_activity WHERE player_id = ? AND placement_id = ? AND reward_id = ? "
      "AND activity = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(placement).Bind(reward).Bind(activity);
  // COUNT(*) yields one row even when nothing matches, so the usual zero comes from the query
  // itself.
  return q.Step() ? q.Int(0) : 0;
}

// Each day has its own row, so a new day starts at 0 without any reset.
std::int64_t SqliteTx::GetAdViewsUsed(const std::string& id, const std::string& placement, std::int64_t day) {
  static const char* sql = "SELECT used FROM ad_views WHERE player_id = ? AND placement_id = ? AND day = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(placement).Bind(day);
  return q.Step() ? q.Int(0) : 0;
}

void SqliteTx::SetAdViewsUsed(const std::string& id, const std::string& placement, std::int64_t day,
                              std::int64_t used) {
  static const char* sql =
      "INSERT INTO ad_views (player_id, placement_id, day, used) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (player_id, placement_id, day) DO UPDATE SET used = excluded.used";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(placement).Bind(day).Bind(used);
  q.Run();
}

}  // namespace zupi::backend
