/*
 * Carries out the game's requests on accounts, shop, player data, events, leaderboards and ads,
 * over a transactional storage. Login makes a session and Authenticate turns its token back into
 * the player id that the player methods take. Reads and writes that must agree share one
 * transaction, whose body resets the outer variables it fills, since it can be run again. Changes
 * of a balance go through ChangeBalance, which also writes the ledger. Sessions, title data,
 * prices and the top of the board are kept in memory, and a method that changes what such a copy
 * shows drops or replaces it after its transaction.
 */
#include "BackendService.h"

#include "DailyChallenge.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "DailyChallenge.h"
#include "DisplayName.h"
#include "Log.h"
#include "ServiceError.h"
#include "Sha256.h"
#include "Text.h"
#include "admin/Bans.h"

namespace zupi::backend {
namespace {

// Past this size CacheSession empties the whole cache instead of choosing entries to drop; the
// sessions are then read from storage again.
constexpr std::size_t kMaxSessionCache = 200'000;
constexpr std::int64_t kMaxAmount = 1'000'000'000'000LL;  // no balance or use count goes beyond
constexpr std::size_t kMaxUserDataValueBytes = 4096;
constexpr std::size_t kMaxAvatarUrlBytes = 256;
constexpr std::size_t kMaxEventBodyBytes = 2048;
constexpr std::int64_t kMaxLeaderboardRows = 100;
// The board's rows kept for the top reads: any top request inside them is answered from them.
constexpr std::int64_t kHotBoardRows = kMaxLeaderboardRows;

std::int64_t SystemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string NewPlayerId() {
  std::string id = RandomHex(8);
  std::transform(id.begin(), id.end(), id.begin(), [](char c) { return char(std::toupper(c)); });
  return id;
}

// Compares against the room left, so the sum cannot overflow before it is capped: 999'999'999'990
// plus 20 exceeds the limit and gives 1'000'000'000'000. A negative b is added as it is, and a may
// be negative when it stands for a debt: -50 plus 80 is 30.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  if (b > 0 && a > kMaxAmount - b) return kMaxAmount;
  return a + b;
}

Json ProfileRecord(const PlayerRow& p) {
  Json profile = {{"playerId", p.playerId}, {"avatarUrl", p.avatarUrl}};
  profile["displayName"] = p.displayName ? Json(*p.displayName) : Json(nullptr);
  return profile;
}

Json CatalogRecord(const CatalogItem& item) {
  Json j = {{"itemId", item.itemId},           {"itemClass", item.itemClass}, {"displayName", item.displayName},
            {"description", item.description}, {"tags", item.tags},           {"customData", item.customData.dump()},
            {"prices", item.prices},           {"stackable", item.stackable}};
  if (item.usesPerGrant) j["usesPerGrant"] = *item.usesPerGrant;
  if (item.IsBundle()) {
    Json bundled = Json::array();
    // The counts are unrolled into a flat list: an id with count 3 appears three times in a row.
    for (const auto& [id, count] : item.bundle) {
      for (std::int64_t i = 0; i < count; ++i) bundled.push_back(id);
    }
    j["bundle"] = bundled;
  }
  return j;
}

}  // namespace

const std::vector<std::string>& PlayerDataKeys() {
  static const std::vector<std::string> keys = {"LastLogin",
                                                "NumHoursPlayed",
                                                "ads_FirstDayDeadAvailable",
                                                "currentAdvLevel",
                                                "currentAdvWorld",
                                                "currentSkinId",
                                                "maxHeights",
                                                "maxNumDiamantitosCollected",
                                                "maxNumDiamantitosFired",
                                                "maxNumEnemiesKilled",
                                                "maxPoints",
                                                "numAdsOffered",
                                                "numAdsViews",
                                                "numGamesPlayed",
                                                "numShopVisits",
                                                "onLandingCompleted",
                                                "tutorialCompleted",
                                                "unblockedWorlds"};
  return keys;
}

// Members are initialised in the order of their declaration, whatever the order written here.
// limiter_, leaderboard_ and recheckSessions_ read the members config_ and storage_, since the
// parameters of those names have been moved from, so these two must stay declared before them.
BackendService::BackendService(std::shared_ptr<Storage> storage, GameData data, ServiceConfig config)
    : storage_(std::move(storage)),
      data_(std::move(data)),
      config_(std::move(config)),
      limiter_(config_.limiter ? config_.limiter
                               : std::make_shared<RateLimiter>(config_.rateLimitPerSecond, config_.rateLimitBurst)),
      leaderboard_(config_.ranking ? config_.ranking : std::make_shared<LeaderboardIndex>()),
      recheckSessions_(storage_->SharedWithOtherProcesses()) {
  // The default clock has to be in place before CatalogPrices receives it on a later line.
  if (!config_.clock) config_.clock = SystemMillis;
  // The catalog part that comes from the data folder does not change while the service runs, so
  // its answer is built once; ReadCatalog lays the console's prices over a copy.
  catalogAnswer_ = {{"items", Json::array()}};
  for (const auto& item : data_.catalog) catalogAnswer_["items"].push_back(CatalogRecord(item));
  prices_ = std::make_unique<CatalogPrices>(*storage_, config_.clock, config_.catalogPriceRefreshMs);
  for (int w = 0; w < kEndlessWorlds; ++w) boardHeights_.push_back(std::make_unique<HotRead>(config_.hotReadMaxAgeMs));
  RekeyDisplayNames();
  RebuildLeaderboardIndex();
}

// Keys made by an older fold are made again, oldest account first: when two
// stored names now fold alike, the older keeps the key (and is the one a
// look-up finds) and the younger keeps its name, with no key, until it picks
// another. Every stale key is cleared first, so that an old key cannot stand
// in the way of a new one.
void BackendService::RekeyDisplayNames() {
  storage_->Transact([&](StorageTx& tx) {
    std::vector<NamedPlayer> stale = tx.ListNamesFoldedBefore(kDisplayNameFold);
    for (const NamedPlayer& p : stale) tx.SetNameKey(p.playerId, std::nullopt, kDisplayNameFold);
    for (const NamedPlayer& p : stale) {
      std::string key = DisplayNameSkeleton(p.displayName);
      // A name that folds to nothing, or whose key is already held, stays without a key; the
      // clearing pass above has removed its old one.
      if (key.empty() || tx.FindPlayerByNameKey(key)) continue;
      tx.SetNameKey(p.playerId, key, kDisplayNameFold);
    }
  });
}

// True means the board was rebuilt now. False covers both a board that was intact and a check that
// failed, and no exception of the standard kind leaves this function, so a periodic caller can
// simply call it again.
bool BackendService::RebuildLostBoard() {
  try {
    if (!leaderboard_->Lost()) return false;
    auto begun = std::chrono::steady_clock::now();
    RebuildLeaderboardIndex();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    LogEvent(LogLevel::Warn, "board_rebuilt",
             {{"why", "the shared board had lost its rows (Redis restarted or emptied)"},
              {"rows", std::to_string(leaderboard_->Size())},
              {"ms", std::to_string(static_cast<long long>(ms))}});
    return true;
  } catch (const std::exception& e) {
    // Redis away for now: the next check tries again.
    LogEvent(LogLevel::Warn, "board_check_failed", {{"what", e.what()}});
    return false;
  }
}

void BackendService::RebuildLeaderboardIndex() {
  std::int64_t maxSeq = 0;
  std::vector<Ranking::Change> rows;
  storage_->Read([&](StorageTx& tx) {
    // Both results start over with each run of the body, or a repeated read would list the rows
    // twice.
    rows.clear();
    maxSeq = 0;
    tx.ForEachStatistic(kMainLeaderboard, [&](const StatisticRow& row) {
      rows.push_back({row.playerId, row.value, row.seq});
      maxSeq = std::max(maxSeq, row.seq);
    });
  });
  // A shared ranking takes the same rows from every process: a Put is ignored
  // unless it is newer than what the ranking holds.
  leaderboard_->PutMany(rows);
  // The kept top rows were cut from the ranking before the refill.
  boardTop_.Forget();
  // Raises the counter above the highest stored number and does not lower it. With maxSeq 41 and a
  // counter of 10 it becomes 42; if another thread has moved it to 50 meanwhile, the failed
  // exchange reloads next with 50 and the loop ends.
  std::int64_t next = nextSeq_.load();
  while (next <= maxSeq && !nextSeq_.compare_exchange_weak(next, maxSeq + 1)) {
  }
}

std::int64_t BackendService::NextSeq(StorageTx& tx) {
  // A storage that hands out numbers of its own comes first, so that processes sharing it draw
  // from one sequence. Otherwise the counter of this process serves. A number drawn by a
  // transaction that then fails leaves a gap, which does no harm because the numbers are compared
  // for order only.
  if (auto shared = tx.NextStatisticSeq()) return *shared;
  return nextSeq_++;
}

// ---- sessions -------------------------------------------------------------

Json BackendService::Login(const std::string& deviceId, bool createAccount, bool getProfile) {
  std::int64_t now = Now();
  // A device id logs its player in, so the service keeps only its hash.
  std::string deviceHash = Sha256Hex(deviceId);
  // The prefix keeps login budgets apart from the budgets Authenticate keeps under bare player ids
  // in the same limiter. The check comes before any storage work.
  if (!limiter_->Allow("device:" + deviceHash, now)) {
    ThrowError(429, ErrorCode::RateLimited, "too many logins for this device");
  }
  // 32 bytes give the 64 digits that Authenticate demands. The storage and the cache get the hash
  // alone; the token itself goes into the answer.
  std::string token = RandomHex(32);
  std::string tokenHash = Sha256Hex(token);
  SessionRow session;
  PlayerRow player;
  bool created = false;
  // Every thousandth login also clears out expired sessions. It is decided outside the
  // transaction, so a body run again does not count the login twice.
  bool sweep = ++loginsSinceSweep_ % 1000 == 0;
  // A session the machine's crash lost only costs the game a login again (a
  // refused token sends it back to log in), so a login does not wait for its
  // sync; an account it made does.
  storage_->TransactUnsynced([&](StorageTx& tx) {
    created = false;
    auto found = tx.FindPlayerByDevice(deviceHash);
    if (!found) {
      if (!createAccount) ThrowError(404, ErrorCode::AccountNotFound, "no account for this device");
      PlayerRow fresh;
      fresh.playerId = NewPlayerId();
      fresh.deviceHash = deviceHash;
      fresh.createdAt = now;
      fresh.lastReportAt = now;
      // A refused insert means that the device has got an account in the meantime. created then
      // stays false, no second starting balance is paid, and the lookup below finds the existing
      // row.
      if (tx.InsertPlayer(fresh)) {
        created = true;
        ChangeBalance(tx, fresh.playerId, kCurrencyDI, data_.tuning.initialDiamantitos, "initial",
                      "initialDiamantitos");
      }
      found = tx.FindPlayerByDevice(deviceHash);
    }
    player = *found;
    // Comes before the session is written, so a banned player is refused without getting a new
    // one.
    RefuseBannedPlayer(tx, player.playerId);
    session = {player.playerId, now + config_.sessionLifetimeMs};
    // A device logs in again when its game starts again: the sessions of its
    // earlier logins are ended, so a token that leaked stops answering.
    tx.DeleteSessionsOfPlayer(player.playerId);
    tx.InsertSession(tokenHash, session);
    if (sweep) tx.DeleteExpiredSessions(now);
  });
  if (created) storage_->Transact([](StorageTx&) {});  // on disk with what committed before it
  // The order matters: forgetting after caching would drop the session just made. Both wait until
  // the transaction has ended, so the cache does not hold a session that was never stored.
  ForgetSessionsOf(player.playerId);
  CacheSession(tokenHash, session, now);
  if (created) LogEvent(LogLevel::Info, "account_created", {{"player", player.playerId}});
  Json answer = {{"playerId", player.playerId},
                 {"sessionToken", token},
                 {"created", created},
                 {"sessionExpiresAt", session.expiresAt}};
  if (getProfile) answer["profile"] = ProfileRecord(player);
  return answer;
}

std::string BackendService::Authenticate(const std::string& sessionToken) {
  // A token of the wrong shape is refused before it costs a hash or a read.
  if (sessionToken.size() != 64 || !IsIdentifier(sessionToken, 64, "")) {
    ThrowError(401, ErrorCode::NotAuthenticated, "a valid session token is required");
  }
  std::string hash = Sha256Hex(sessionToken);
  std::int64_t now = Now();
  std::optional<SessionRow> session;
  {
    std::shared_lock lock(sessionMutex_);
    auto it = sessionCache_.find(hash);
    // When the storage is this process's own, a cached row counts for as long as it is kept. When
    // other processes share it they may have ended the session, so the row is read again after
    // sessionRecheckMs: with 5000, a row read at 10'000 serves up to 14'999.
    if (it != sessionCache_.end() && (!recheckSessions_ || now - it->second.readAt < config_.sessionRecheckMs)) {
      session = it->second.row;
    }
  }
  if (!session) {
    storage_->Read([&](StorageTx& tx) { session = tx.FindSession(hash); });
    if (session) {
      CacheSession(hash, *session, now);
    } else {
      // The storage no longer knows the session, so a copy left from an earlier read goes too.
      std::lock_guard lock(sessionMutex_);
      sessionCache_.erase(hash);
    }
  }
  // Expiry is tested on cached rows as well, and a session whose end equals now has already
  // expired.
  if (!session || session->expiresAt <= now) {
    ThrowError(401, ErrorCode::NotAuthenticated, "the session is unknown or has expired");
  }
  // Charged to the player and after the session has proved valid: a wrong token spends nobody's
  // budget, and a new login does not bring a fresh one.
  if (!limiter_->Allow(session->playerId, now)) {
    ThrowError(429, ErrorCode::RateLimited, "too many requests, slow down");
  }
  return session->playerId;
}

void BackendService::CacheSession(const std::string& tokenHash, const SessionRow& row, std::int64_t now) {
  std::lock_guard lock(sessionMutex_);
  // Both maps are emptied together, because sessionsOfPlayer_ lists the keys of sessionCache_. The
  // size is tested before the insert, so the cache can reach one entry more than the limit.
  if (sessionCache_.size() > kMaxSessionCache) {
    sessionCache_.clear();
    sessionsOfPlayer_.clear();
  }
  sessionCache_[tokenHash] = {row, now};
  auto& hashes = sessionsOfPlayer_[row.playerId];
  // A session read again after its recheck time is already listed; adding it twice would make the
  // list grow with each recheck.
  if (std::find(hashes.begin(), hashes.end(), tokenHash) == hashes.end()) hashes.push_back(tokenHash);
}

void BackendService::ForgetSessionsOf(const std::string& playerId) {
  // Every cached session of the player goes (a ban ends them all; a new
  // login ends the device's earlier ones), not only the one cached last.
  std::lock_guard lock(sessionMutex_);
  auto it = sessionsOfPlayer_.find(playerId);
  if (it == sessionsOfPlayer_.end()) return;
  for (const std::string& hash : it->second) sessionCache_.erase(hash);
  sessionsOfPlayer_.erase(it);
}

void BackendService::Logout(const std::string& sessionToken) {
  std::string playerId = Authenticate(sessionToken);
  std::string hash = Sha256Hex(sessionToken);
  // The stored row goes before the cached one. The other way round, a request in between could
  // read the row and put the session back in the cache.
  storage_->Transact([&](StorageTx& tx) { tx.DeleteSession(hash); });
  std::lock_guard lock(sessionMutex_);
  sessionCache_.erase(hash);
  if (auto it = sessionsOfPlayer_.find(playerId); it != sessionsOfPlayer_.end()) {
    std::erase(it->second, hash);
    if (it->second.empty()) sessionsOfPlayer_.erase(it);
  }
}

Json BackendService::StartRun(const std::string& playerId, const std::string& runId, const Json& daily) {
  std::int64_t now = Now();
  OpenRunRow run{runId.empty() ? RandomHex(16) : runId, now, now};
  Json answer;
  storage_->Transact([&](StorageTx& tx) {
    PlayerRow player = LoadPlayer(tx, playerId);
    // A repeated start with the same run id finds the open run and answers with its original start
    // time, so a retry does not open a second run or move the first one's start.
    if (auto open = tx.FindOpenRun(playerId, run.runId)) {
      run = *open;
    } else {
      // Replaces the provisional value given above with the time of the player's last report,
      // which is known only once the player's row has been read.
      run.playClockAtStart = player.lastReportAt;
      tx.OpenRun(playerId, run, kOpenRunsKept);
    }
    answer = {{"runId", run.runId}, {"startedAt", run.startedAt}};
    if (!daily.is_null()) answer.update(OpenDailyAttempt(tx, playerId, daily, run));
  });
  return answer;
}

// ---- title data and catalog ----------------------------------------------

Json BackendService::ReadTitleData(const std::vector<std::string>& keys) const {
  HotRead::Value all = titleData_.Get(Now(), [&] {
    // What the operators' console set wins over the data folder.
    Json values(data_.titleData);
    storage_->Read([&](StorageTx& tx) {
      for (const auto& r : tx.Query("SELECT data_key, value FROM title_data_values")) values[*r[0]] = *r[1];
    });
    return values;
  });
  // No keys means all values. Keys that are asked for but unknown are left out of the answer and
  // are not an error.
  if (keys.empty()) return {{"data", *all}};
  Json data = Json::object();
  for (const auto& key : keys) {
    if (auto it = all->find(key); it != all->end()) data[key] = *it;
  }
  return {{"data", data}};
}

Json BackendService::ReadCatalog() const {
  auto prices = prices_->Current();
  if (prices->empty()) return catalogAnswer_;
  // The console's prices go into a copy, because catalogAnswer_ is shared by all readers. They
  // replace the price in kCurrencyDI alone.
  Json answer = catalogAnswer_;
  for (auto& item : answer["items"]) {
    auto it = prices->find(item["itemId"].get<std::string>());
    if (it != prices->end()) item["prices"][kCurrencyDI] = it->second;
  }
  return answer;
}

// ---- inventory and currency ------------------------------------------------

PlayerRow BackendService::LoadPlayer(StorageTx& tx, const std::string& playerId) {
  auto p = tx.FindPlayer(playerId);
  // A cached session can name a player whose row is gone; the game then gets the same refusal as
  // for a bad session.
  if (!p) ThrowError(401, ErrorCode::NotAuthenticated, "the session's player no longer exists");
  return *p;
}

Json BackendService::ItemRecord(const ItemRow& row) const {
  Json j = {{"instanceId", row.instanceId},
            {"itemId", row.itemId},
            {"itemClass", row.itemClass},
            {"grantedAt", row.grantedAt}};
  // An item the catalog has dropped is still listed, without a display name. A missing
  // remainingUses marks an item that is not counted by uses.
  if (const CatalogItem* item = data_.FindItem(row.itemId)) j["displayName"] = item->displayName;
  if (row.remainingUses) j["remainingUses"] = *row.remainingUses;
  return j;
}

Json BackendService::ReadInventory(const std::string& playerId) {
  Json items = Json::array();
  std::map<std::string, std::int64_t> balances;
  storage_->Read([&](StorageTx& tx) {
    items = Json::array();
    for (const auto& row : tx.ListItems(playerId)) items.push_back(ItemRecord(row));
    balances = tx.ListBalances(playerId);
    // A debt shows as a balance below 0, so that a download never hands back
    // what the player has already spent.
    for (auto& [code, amount] : balances) amount -= tx.GetDebt(playerId, code);
    // A player with no stored balance in this currency still gets an entry: 0 without a debt, -40
    // with a debt of 40.
    if (!balances.count(kCurrencyDI)) balances[kCurrencyDI] = -tx.GetDebt(playerId, kCurrencyDI);
  });
  return {{"items", items}, {"balances", balances}};
}

// Balance and debt are two stored numbers for one signed amount, which this method joins and
// StoreHeldAmount splits: a held amount of -30 is stored as balance 0 and debt 30, and 20 as
// balance 20 and debt 0. Storing through that method leaves at most one of the two above 0.
std::int64_t BackendService::HeldAmount(StorageTx& tx, const std::string& playerId, const std::string& currency) {
  return tx.GetBalance(playerId, currency).value_or(0) - tx.GetDebt(playerId, currency);
}

void BackendService::StoreHeldAmount(StorageTx& tx, const std::string& playerId, const std::string& currency,
                                     std::int64_t held) {
  tx.SetBalance(playerId, currency, std::max<std::int64_t>(0, held));
  tx.SetDebt(playerId, currency, std::max<std::int64_t>(0, -held));
}

std::int64_t BackendService::ChangeBalance(StorageTx& tx, const std::string& playerId, const std::string& currency,
                                           std::int64_t delta, const std::string& reason, const std::string& detail) {
  // Earnings pay a debt first; spending never goes below 0.
  std::int64_t before = HeldAmount(tx, playerId, currency);
  // An earning of 100 on a debt of 30 goes from -30 to 70, which clears the debt and leaves a
  // balance of 70. Only earnings are capped.
  std::int64_t after = delta >= 0 ? SaturatingAdd(before, delta) : before + delta;
  // Thrown before anything is stored here, so a refused payment leaves neither a new balance nor a
  // ledger line. A player in debt cannot spend at all.
  if (delta < 0 && after < 0) ThrowError(400, ErrorCode::InsufficientFunds, "not enough " + currency);
  StoreHeldAmount(tx, playerId, currency, after);
  // The ledger gets the change that took effect, not the one asked for: an earning of 20 that
  // meets the cap after 10 is entered as 10.
  tx.AppendLedger({playerId, currency, after - before, after, reason, detail, Now()});
  return after;
}

void BackendService::AdjustCurrency(const std::string& playerId, const std::string& currency, std::int64_t delta,
                                    const std::string& reason) {
  storage_->Transact([&](StorageTx& tx) {
    // Called for its check alone, so that a balance is not written for a player who does not
    // exist.
    LoadPlayer(tx, playerId);
    ChangeBalance(tx, playerId, currency, delta, "operator", reason);
  });
}

// Grants within the caller's transaction and returns the records of the items added or changed. A
// bundle recurses with multiplied counts: 3 bundles that each hold 2 of an item grant 6 of it. The
// ids in a bundle must exist in the catalog, as the lookup's result is used directly.
Json BackendService::GrantItem(StorageTx& tx, PlayerRow& player, const CatalogItem& item, std::int64_t count) {
  Json changed = Json::array();
  if (item.IsBundle()) {
    for (const auto& [id, n] : item.bundle) {
      for (auto& rec : GrantItem(tx, player, *data_.FindItem(id), n * count)) changed.push_back(rec);
    }
    return changed;
  }
  if (item.IsLootBox()) {
    // Loot boxes are not rows of the inventory but a count on the player. player is a reference,
    // so the caller sees the new number, which Purchase puts in its answer.
    player.lootBoxSpins = SaturatingAdd(player.lootBoxSpins, count);
    tx.UpdatePlayer(player);
    return changed;
  }
  auto held = tx.FindItemOfPlayer(player.playerId, item.itemId);
  if (held && item.usesPerGrant) {
    // An item counted by uses is topped up in the row the player already holds: 5 uses left and a
    // grant of 2 times 3 make 11 under the same instance id.
    held->remainingUses = SaturatingAdd(held->remainingUses.value_or(0), *item.usesPerGrant * count);
    tx.SetItemUses(held->instanceId, held->remainingUses);
    changed.push_back(ItemRecord(*held));
    return changed;
  }
  if (held && !item.stackable) {
    ThrowError(409, ErrorCode::ItemAlreadyOwned, item.itemId + " is already owned");
  }
  ItemRow row{RandomHex(8), player.playerId, item.itemId, item.itemClass, std::nullopt, Now()};
  if (item.usesPerGrant) row.remainingUses = std::min(kMaxAmount, *item.usesPerGrant * count);
  tx.InsertItem(row);
  changed.push_back(ItemRecord(row));
  return changed;
}

Json BackendService::Purchase(const std::string& playerId, const std::string& itemId, const std::string& currency,
                              std::int64_t price, const std::string& requestId) {
  Json answer;
  bool replay = false;
  // Taken once before the transaction, so the whole purchase is judged by one set of prices.
  auto consolePrices = prices_->Current();
  storage_->Transact([&](StorageTx& tx) {
    replay = false;
    // A request id already used returns the stored answer before price, ownership or balance is
    // looked at. A retry therefore still succeeds after the price has changed or the money is
    // spent, and is not charged again.
    if (auto first = tx.FindPurchase(playerId, requestId)) {
      answer = Json::parse(*first);
      replay = true;
      return;
    }
    const CatalogItem* item = data_.FindItem(itemId);
    if (!item) ThrowError(404, ErrorCode::ItemNotFound, "no catalog item " + itemId);
    auto it = item->prices.find(currency);
    if (it == item->prices.end()) {
      ThrowError(400, ErrorCode::WrongPrice, itemId + " is not sold for " + currency);
    }
    std::int64_t asked = it->second;
    // The console's price counts for kCurrencyDI only, the same rule as in ReadCatalog, so that
    // the price shown is the price asked.
    if (auto set = consolePrices->find(itemId); currency == kCurrencyDI && set != consolePrices->end()) {
      asked = set->second;
    }
    // The request names the price the game showed. If the console has since moved it from 80 to
    // 100, a request with 80 is refused and the player does not pay an amount they have not seen.
    if (asked != price) {
      ThrowError(400, ErrorCode::WrongPrice, itemId + " costs " + std::to_string(asked) + " " + currency);
    }
    PlayerRow player = LoadPlayer(tx, playerId);
    if (!item->stackable && tx.FindItemOfPlayer(playerId, itemId)) {
      ThrowError(409, ErrorCode::ItemAlreadyOwned, itemId + " is already owned");
    }
    std::int64_t balance = ChangeBalance(tx, playerId, currency, -price, "purchase", itemId + " request " + requestId);
    // The elements of a braced list are evaluated from left to right, so GrantItem has already
    // raised the spins when lootBoxSpins is read further on. Moving that entry before "granted"
    // would answer with the old count.
    answer = {{"itemId", itemId},     {"granted", GrantItem(tx, player, *item, 1)},
              {"currency", currency}, {"price", price},
              {"balance", balance},   {"lootBoxSpins", player.lootBoxSpins}};
    // Stored in the same transaction as the payment and the grant, so a request id is on record
    // exactly when its purchase took place.
    tx.InsertPurchase(playerId, requestId, answer.dump(), Now());
  });
  if (!replay) {
    LogEvent(LogLevel::Info, "purchase", {{"player", playerId}, {"item", itemId}, {"price", std::to_string(price)}});
  }
  return answer;
}

Json BackendService::Consume(const std::string& playerId, const std::string& instanceId, std::int64_t count) {
  if (count < 0) ThrowInvalid("count must not be negative");
  Json answer;
  storage_->Transact([&](StorageTx& tx) {
    auto row = tx.FindItemInstance(instanceId);
    // Another player's instance gets the same answer as an unknown one, which does not reveal that
    // the id exists.
    if (!row || row->playerId != playerId) {
      ThrowError(404, ErrorCode::ItemNotFound, "no such item instance");
    }
    if (!row->remainingUses) ThrowInvalid("item " + row->itemId + " has no uses to consume");
    // Takes what is there when more is asked: with 2 uses left, a count of 5 leaves 0 and reports
    // 2 consumed. A count of 0 changes nothing and reads the uses.
    std::int64_t left = std::max<std::int64_t>(0, *row->remainingUses - count);
    tx.SetItemUses(instanceId, left);
    answer = {{"instanceId", instanceId}, {"remainingUses", left}, {"consumed", *row->remainingUses - left}};
  });
  return answer;
}

// ---- player data, names, events ------------------------------------------

Json BackendService::ReadPlayerData(const std::string& playerId, const std::vector<std::string>& keys) {
  std::map<std::string, std::string> values;
  std::int64_t today = UtcDay(Now());
  storage_->Read([&](StorageTx& tx) {
    values = tx.GetPlayerData(playerId, keys);
    // Read on a new day, adsData already shows the day begun: today's figures
    // are 0 then, not yesterday's (stored at the next call that writes it).
    if (auto it = values.find(kAdsDataKey); it != values.end()) it->second = LoadAdsData(tx, playerId, today).dump();
  });
  return {{"data", values}};
}

void BackendService::WritePlayerData(const std::string& playerId,
                                     const std::map<std::string, std::optional<std::string>>& values) {
  const auto& allowed = PlayerDataKeys();
  // All entries are checked before the transaction starts, so one bad key or value means that none
  // of them is written. The keys the service writes itself get a refusal of their own, ahead of
  // the list of allowed keys.
  for (const auto& [key, value] : values) {
    if (key == kAdsDataKey || key == kLootBoxDrawKey || key == kLogrosKey || key == kDailyRunKey) {
      ThrowError(403, ErrorCode::Forbidden, key + " is kept by the service");
    }
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      ThrowInvalid("unknown player-data key " + key);
    }
    if (value && (value->size() > kMaxUserDataValueBytes || !IsValidUtf8(*value))) {
      ThrowInvalid("value of " + key + " is too long or not UTF-8");
    }
  }
  std::int64_t now = Now();
  storage_->Transact([&](StorageTx& tx) {
    for (const auto& [key, value] : values) {
      if (value) {
        tx.PutPlayerData(playerId, key, *value, now);
      } else {
        tx.DeletePlayerData(playerId, key);
      }
    }
  });
}

Json BackendService::ChangeDisplayName(const std::string& playerId, const std::string& displayName) {
  NameReview review = ReviewDisplayName(displayName);
  if (review.refusal != NameRefusal::None) ThrowInvalid(RefusalText(review.refusal));
  // The reviewed form of the name is what is keyed, stored and answered, not the text that was
  // sent.
  const std::string& name = review.name;
  std::string key = DisplayNameSkeleton(name);
  storage_->Transact([&](StorageTx& tx) {
    // Whether the name is free is decided by the write itself and not by a lookup before it, so
    // two players asking for one name cannot both pass a check.
    if (!tx.SetDisplayName(playerId, name, key)) {
      ThrowError(409, ErrorCode::NameNotAvailable, "name not available");
    }
  });
  // The kept top rows hold names and avatars besides scores, so a change of either drops them.
  boardTop_.Forget();
  return {{"displayName", name}};
}

Json BackendService::FindAccountByName(const std::string& displayName) {
  // Goes through the same review and fold as a name being set, so a spelling that folds alike
  // finds the account. The refusal is ignored here; a name that leaves an empty key skips the
  // search and ends as not found.
  std::string key = DisplayNameSkeleton(ReviewDisplayName(displayName).name);
  std::optional<PlayerRow> found;
  if (!key.empty()) storage_->Read([&](StorageTx& tx) { found = tx.FindPlayerByNameKey(key); });
  if (!found) ThrowError(404, ErrorCode::AccountNotFound, "no account has that display name");
  return ProfileRecord(*found);
}

void BackendService::SetAvatarUrl(const std::string& playerId, const std::string& avatarUrl) {
  if (avatarUrl.size() > kMaxAvatarUrlBytes || !IsValidUtf8(avatarUrl) || HasControlChars(avatarUrl)) {
    ThrowInvalid("avatarUrl is too long or holds control characters");
  }
  storage_->Transact([&](StorageTx& tx) {
    // The row is written back whole, so it is read inside the transaction to keep its other fields
    // current.
    PlayerRow p = LoadPlayer(tx, playerId);
    p.avatarUrl = avatarUrl;
    tx.UpdatePlayer(p);
  });
  boardTop_.Forget();
}

void BackendService::WritePlayerEvent(const std::string& playerId, const std::string& eventName, const Json& body) {
  // With the title id "ab1" the prefix is "title.ab1.": "title.ab1.start" passes, "title.ab1."
  // fails on its last dot and "title.start" has one dot too few. Without a title id any id is
  // accepted, but the two dots are still required.
  std::string prefix = "title." + (config_.titleId.empty() ? std::string() : config_.titleId + ".");
  bool shaped = eventName.rfind("title.", 0) == 0 && IsIdentifier(eventName, 128, "._") &&
                std::count(eventName.begin(), eventName.end(), '.') >= 2 && eventName.rfind(prefix, 0) == 0 &&
                eventName.back() != '.';
  if (!shaped) ThrowInvalid("event names look like title.<title id>.<event>");
  if (!body.is_object()) ThrowInvalid("the event body is an object");
  // Measured as it will be stored: this one text is held against the size limit, counted toward
  // the day's bytes and inserted.
  std::string text = body.dump();
  if (text.size() > kMaxEventBodyBytes) ThrowInvalid("the event body is too large");
  std::int64_t now = Now();
  storage_->Transact([&](StorageTx& tx) {
    if (!CountEvent(tx, playerId, text.size(), now)) {
      ThrowError(429, ErrorCode::EventQuotaExceeded,
                 "the player's events of today are at the cap (" + std::to_string(config_.eventsPerDay) + " events, " +
                     std::to_string(config_.eventBytesPerDay) + " bytes a day); try again tomorrow");
    }
    tx.InsertEvent(playerId, eventName, text, now);
  });
}

bool BackendService::CountEvent(StorageTx& tx, const std::string& playerId, std::size_t bytes, std::int64_t now) {
  std::int64_t day = UtcDay(now);
  EventDayRow used = tx.GetEventDay(playerId, day);
  std::int64_t size = static_cast<std::int64_t>(bytes);
  // Reaching a cap exactly is allowed: with 100 events a day the hundredth passes and the next is
  // refused. A refusal writes nothing; otherwise the count is stored in the transaction that
  // inserts the event.
  if (used.events + 1 > config_.eventsPerDay || used.bytes + size > config_.eventBytesPerDay) return false;
  tx.PutEventDay(playerId, day, {used.events + 1, used.bytes + size});
  return true;
}

// ---- leaderboard ------------------------------------------------------------

Json BackendService::LeaderboardRows(const std::vector<RankedEntry>& entries, const std::string& statistic) {
  std::vector<std::string> ids;
  for (const auto& e : entries) ids.push_back(e.playerId);
  std::unordered_map<std::string, PlayerRow> profiles;
  // One read fetches the profiles of all the rows, and an empty board needs none.
  if (!ids.empty()) {
    storage_->Read([&](StorageTx& tx) {
      for (auto& p : tx.FindPlayers(ids)) profiles.emplace(p.playerId, std::move(p));
    });
  }
  Json rows = Json::array();
  for (const auto& e : entries) {
    auto p = profiles.find(e.playerId);
    // An entry whose player is not found keeps its row with a null name and an empty avatar, so
    // the positions in the answer have no holes.
    bool named = p != profiles.end() && p->second.displayName;
    rows.push_back({{"position", e.position},
                    {"playerId", e.playerId},
                    {"value", e.value},
                    {"displayName", named ? Json(*p->second.displayName) : Json(nullptr)},
                    {"avatarUrl", p != profiles.end() ? p->second.avatarUrl : std::string()}});
  }
  return {{"rows", rows}, {"statistic", statistic}};
}

// A day's board holds at most one row per player who played it that day:
// small enough to rank from storage on every read, which every process of a
// cluster shares, so it needs no ranking of its own.
std::vector<RankedEntry> BackendService::DailyBoardEntries(const std::string& statistic) {
  std::vector<StatisticRow> rows;
  storage_->Read([&](StorageTx& tx) {
    rows.clear();
    tx.ForEachStatistic(statistic, [&](const StatisticRow& row) { rows.push_back(row); });
  });
  std::sort(rows.begin(), rows.end(), [](const StatisticRow& a, const StatisticRow& b) {
    // The higher value comes first; between equal values the lower sequence number, that is the
    // earlier entry, wins. The id settles what is left, so the order is the same on each read.
    if (a.value != b.value) return a.value > b.value;
    if (a.seq != b.seq) return a.seq < b.seq;
    return a.playerId < b.playerId;
  });
  std::vector<RankedEntry> entries;
  entries.reserve(rows.size());
  // The size is read before the row is added, so positions count from 0.
  for (const auto& row : rows) entries.push_back({std::int64_t(entries.size()), row.playerId, row.value});
  return entries;
}

Json BackendService::ReadLeaderboard(const std::string& statistic, std::int64_t start, std::int64_t maxResults,
                                     const std::string& viewer) {
  bool daily = DailyBoardDay(statistic).has_value();
  if (statistic != kMainLeaderboard && !daily) ThrowError(404, ErrorCode::ItemNotFound, "unknown statistic");
  if (start < 0 || maxResults < 1 || maxResults > kMaxLeaderboardRows) {
    ThrowInvalid("start >= 0 and count 1..100");
  }
  if (daily) {
    std::vector<RankedEntry> all = DailyBoardEntries(statistic);
    // Both ends are cut to the board's length: with 30 rows, a start of 50 gives 30 for both and
    // an empty answer.
    auto from = std::min(all.size(), std::size_t(start));
    auto to = std::min(all.size(), std::size_t(start + maxResults));
    return LeaderboardRows({all.begin() + from, all.begin() + to}, statistic);
  }
  // A request that reaches past the kept rows goes to the ranking: start 95 with count 10 ends at
  // 105, beyond 100.
  if (start + maxResults > kHotBoardRows) return LeaderboardRows(leaderboard_->Range(start, maxResults));
  HotRead::Value top = BoardTop();
  if (!viewer.empty() && !TopShowsViewerAsTheBoardDoes(*top, viewer)) {
    top = boardTop_.Reload(Now(), [&] { return LeaderboardRows(leaderboard_->Range(0, kHotBoardRows))["rows"]; });
  }
  Json rows = Json::array();
  for (auto i = std::size_t(start); i < top->size() && i < std::size_t(start + maxResults); ++i) {
    rows.push_back((*top)[i]);
  }
  return {{"rows", rows}, {"statistic", kMainLeaderboard}};
}

HotRead::Value BackendService::BoardTop() {
  // Keeps the rows alone, without the statistic's name. The reload in ReadLeaderboard fills the
  // same copy and must produce the same shape.
  return boardTop_.Get(Now(), [&] { return LeaderboardRows(leaderboard_->Range(0, kHotBoardRows))["rows"]; });
}

// Cut from the board's kept rows, so names are the board's; the heights are
// kept per world beside them and read again when the first players change
// or their age runs out.
Json BackendService::ReadBoardHeights(std::int64_t world) {
  if (world < 1 || world > kEndlessWorlds) ThrowInvalid("world is one of the endless worlds, 1 to 3");
  HotRead::Value top = BoardTop();
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < top->size() && i < std::size_t(kBoardMarks); ++i)
    ids.push_back((*top)[i]["playerId"].get<std::string>());
  auto load = [&] {
    Json heights = Json::object();
    storage_->Read([&](StorageTx& tx) {
      heights = Json::object();
      for (const WorldHeightRow& row : tx.ListWorldHeights(world, ids)) heights[row.playerId] = row.height;
    });
    // The ids are kept beside the heights to tell later which players these were read for.
    return Json{{"of", ids}, {"heights", heights}};
  };
  HotRead& kept = *boardHeights_[std::size_t(world - 1)];
  HotRead::Value heights = kept.Get(Now(), load);
  // The comparison includes the order, so two leaders changing places also causes a new read.
  if ((*heights)["of"] != Json(ids)) heights = kept.Reload(Now(), load);
  Json rows = Json::array();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const Json& of = (*heights)["heights"];
    // A player without a height in this world is left out. The others keep their position on the
    // main board, so positions here can skip numbers.
    if (!of.contains(ids[i])) continue;
    const Json& row = (*top)[i];
    rows.push_back({{"position", row["position"]},
                    {"playerId", row["playerId"]},
                    {"displayName", row["displayName"]},
                    {"height", of[ids[i]]}});
  }
  return {{"world", world}, {"rows", rows}};
}

// A player whose report another process took sees it in the top at once:
// the kept rows must hold the viewer's value as the board does now (others
// may have moved it since, within the kept rows' age).
bool BackendService::TopShowsViewerAsTheBoardDoes(const Json& topRows, const std::string& viewer) const {
  auto kept = std::find_if(topRows.begin(), topRows.end(), [&](const Json& r) { return r["playerId"] == viewer; });
  std::vector<RankedEntry> own = leaderboard_->Around(viewer, 1);
  // A viewer who is not on the board must not appear in the kept rows either.
  if (own.empty()) return kept == topRows.end();
  if (kept != topRows.end()) return (*kept)["value"] == own[0].value;
  // A viewer missing from the kept rows is right only if the rows are full and the viewer stands
  // below them, at position 100 or more. With 40 kept rows and the viewer at position 40, the rows
  // are out of date.
  return own[0].position >= std::int64_t(topRows.size()) && std::int64_t(topRows.size()) == kHotBoardRows;
}

Json BackendService::ReadLeaderboardAround(const std::string& playerId, const std::string& statistic,
                                           std::int64_t maxResults) {
  bool daily = DailyBoardDay(statistic).has_value();
  if (statistic != kMainLeaderboard && !daily) ThrowError(404, ErrorCode::ItemNotFound, "unknown statistic");
  if (maxResults < 1 || maxResults > kMaxLeaderboardRows) ThrowInvalid("count 1..100");
  if (!daily) return LeaderboardRows(leaderboard_->Around(playerId, maxResults));
  std::vector<RankedEntry> all = DailyBoardEntries(statistic);
  auto own = std::find_if(all.begin(), all.end(), [&](const RankedEntry& e) { return e.playerId == playerId; });
  // A player who has not played that day gets an empty list, not an error.
  if (own == all.end()) return LeaderboardRows({}, statistic);
  // The player's row in the middle of `maxResults`, as far as the board reaches.
  std::int64_t first = std::max<std::int64_t>(0, own->position - (maxResults - 1) / 2);
  // Moves the window back when it would run past the end: with 10 rows, count 5 and the player at
  // position 9, first goes from 7 to 5 and rows 5 to 9 are shown. A board shorter than the count
  // gives a negative limit, which the outer max turns into 0.
  first = std::max<std::int64_t>(0, std::min<std::int64_t>(first, std::int64_t(all.size()) - maxResults));
  auto to = std::min(all.size(), std::size_t(first + maxResults));
  return LeaderboardRows({all.begin() + first, all.begin() + to}, statistic);
}

// ---- rewarded ads -------------------------------------------------------------

const AdPlacement& BackendService::FindPlacement(const std::string& placementId, const std::string& rewardId) const {
  for (const auto& p : data_.placements) {
    // Both ids must match, as the reward is part of what is looked up. The reference points into
    // data_, so the caller need not copy the placement.
    if (p.placementId == placementId && p.rewardId == rewardId) return p;
  }
  ThrowError(404, ErrorCode::PlacementNotFound, "no such placement and reward");
}

Json BackendService::ReadAdPlacements(const std::string& playerId, const std::string& appId,
                                      const std::string& placementName) {
  std::int64_t now = Now();
  std::int64_t today = UtcDay(now);
  // Time left until the next UTC midnight, rounded up to whole minutes: 1 ms left shows 1, 60'001
  // ms shows 2, and a day just begun shows 1440.
  std::int64_t minutesToReset = ((today + 1) * 86'400'000 - now + 59'999) / 60'000;
  Json list = Json::array();
  storage_->Read([&](StorageTx& tx) {
    list = Json::array();
    for (const auto& p : data_.placements) {
      if (p.appId != appId || p.placementName != placementName) continue;
      std::int64_t used = tx.GetAdViewsUsed(playerId, p.placementId, today);
      list.push_back({{"placementId", p.placementId},
                      {"placementName", p.placementName},
                      {"rewardId", p.rewardId},
                      {"rewardName", p.rewardName},
                      {"rewardDescription", p.rewardDescription},
                      {"rewardNameEnglish", p.rewardNameEnglish},
                      {"rewardDescriptionEnglish", p.rewardDescriptionEnglish},
                      {"rewardAsset", p.rewardAssetUrl},
                      {"viewsRemaining", std::max<std::int64_t>(0, p.viewsPerDay - used)},
                      {"minutesUntilReset", minutesToReset}});
    }
  });
  return {{"placements", list}};
}

void BackendService::ReportAdActivity(const std::string& playerId, const std::string& placementId,
                                      const std::string& rewardId, const std::string& activity) {
  // "Rewarded" is missing on purpose of the rule in RewardAdView: that entry marks a view as paid
  // and is written there, so a report from the game cannot create it.
  static const std::vector<std::string> kActivities = {"Opened", "Closed", "Start", "End"};
  auto known = std::find_if(kActivities.begin(), kActivities.end(), [&](const std::string& a) {
    // The sizes are compared first because std::equal reads as many characters from the second
    // text as the first one has.
    return a.size() == activity.size() && std::equal(a.begin(), a.end(), activity.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  });
  if (known == kActivities.end()) ThrowInvalid("activity is one of Opened, Closed, Start, End");
  // Called for its refusal of an unknown pair; the result is not needed.
  FindPlacement(placementId, rewardId);
  std::int64_t now = Now();
  // Stores the spelling from the list, not the one sent: "opened" is written as "Opened", which is
  // the text RewardAdView counts.
  storage_->Transact([&](StorageTx& tx) { tx.InsertAdActivity(playerId, placementId, rewardId, *known, now); });
}

Json BackendService::RewardAdView(const std::string& playerId, const std::string& placementId,
                                  const std::string& rewardId) {
  const AdPlacement& p = FindPlacement(placementId, rewardId);
  std::int64_t now = Now();
  std::int64_t today = UtcDay(now);
  Json answer;
  storage_->Transact([&](StorageTx& tx) {
    // Each view the player opened is rewarded once at most.
    if (tx.CountAdActivity(playerId, placementId, rewardId, "Opened") <=
        tx.CountAdActivity(playerId, placementId, rewardId, "Rewarded")) {
      ThrowError(400, ErrorCode::AdNotOpened, "no opened view of this placement is waiting for its reward");
    }
    std::int64_t used = tx.GetAdViewsUsed(playerId, placementId, today);
    if (used >= p.viewsPerDay) {
      ThrowError(400, ErrorCode::NoViewsRemaining, "no views of this placement remain today");
    }
    // The view is used up in the same transaction as the grants, so a refusal further down, such
    // as an item already owned, takes the used view back as well.
    tx.SetAdViewsUsed(playerId, placementId, today, used + 1);
    PlayerRow player = LoadPlayer(tx, playerId);
    Json items = Json::array();
    for (const auto& [id, count] : p.grantItems) {
      for (auto& rec : GrantItem(tx, player, *data_.FindItem(id), count)) items.push_back(rec);
    }
    for (const auto& [code, amount] : p.grantCurrencies) {
      ChangeBalance(tx, playerId, code, amount, "ad_reward", placementId + " " + rewardId);
    }
    // Closes one opened view: with 3 opened and 2 rewarded the request passes, and after this
    // entry the counts are equal, so another needs a new opening.
    tx.InsertAdActivity(playerId, placementId, rewardId, "Rewarded", now);
    // used is the number before this view, hence the extra 1: with 5 views a day and 2 used
    // before, 2 remain.
    answer = {{"placementId", placementId},      {"rewardId", rewardId},
              {"rewardName", p.rewardName},      {"items", items},
              {"currencies", p.grantCurrencies}, {"viewsRemaining", p.viewsPerDay - used - 1}};
  });
  return answer;
}

}  // namespace zupi::backend
