// The game-backend service: accounts and sessions, title data, catalog,
// inventory and Diamantitos, player data, display names, player events,
// statistics and the leaderboard, rewarded-ad placements and the cloud
// functions. Pure logic over a Storage; knows nothing of transports.
//
// Lifecycle: construct once over an opened storage and the loaded game data
// (the leaderboard index is rebuilt from storage here), then call from any
// number of threads. Every method either completes as one storage transaction
// or throws ServiceError and changes nothing. Answers are JSON records of the
// wire format documented in server/README.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "CatalogPrices.h"
#include "GameData.h"
#include "HotRead.h"
#include "LeaderboardIndex.h"
#include "LocalAccount.h"
#include "RateLimiter.h"
#include "RunVerifier.h"
#include "Storage.h"

namespace zupi::backend {

using Json = nlohmann::json;

inline constexpr const char* kCurrencyDI = "DI";
inline constexpr const char* kMainLeaderboard = "MainVizirVivurZupiLeaderBoard";
inline constexpr const char* kAdsDataKey = "adsData";
inline constexpr const char* kMainLootBox = "mainLootBox";
// Player data the service keeps: the loot-box prize drawn for the coming spin.
inline constexpr const char* kLootBoxDrawKey = "lootBoxDraw";
// Player data the service keeps: the player's achievements, id -> when earned (ms).
inline constexpr const char* kLogrosKey = "logros";
// Player data the service keeps: the run that is the day's counted daily attempt ("<date> <runId>").
inline constexpr const char* kDailyRunKey = "dailyRun";

struct DailyClaim;

// The player-data keys a client may write ("adsData", "lootBoxDraw" and "logros" are the service's own).
const std::vector<std::string>& PlayerDataKeys();

// What one run can score under the game's rules: a report beyond
// base + perSecond x timePlayed in points, height or kills is refused. The
// rates are the auto-player's best over many seeds and the three worlds
// (bench/run_report_ceiling.py) with a wide margin for better players and for
// power-ups, continues and adventure levels it does not use.
struct RunCeiling {
  std::int64_t basePoints = 5000;
  std::int64_t pointsPerSecond = 1500;
  std::int64_t baseHeight = 100;
  std::int64_t heightPerSecond = 10;
  std::int64_t baseKills = 10;
  std::int64_t killsPerSecond = 1;
};

struct ServiceConfig {
  // Milliseconds since 1970 (UTC); tests replace it to move time.
  std::function<std::int64_t()> clock;
  std::int64_t sessionLifetimeMs = 24LL * 3600 * 1000;
  // Per-player (and, for logins, per-device) request budget; <= 0 disables it.
  double rateLimitPerSecond = 20;
  double rateLimitBurst = 100;
  // How far, over the whole life of an account, the play credited to its run
  // reports may run ahead of the wall time the service has seen pass for it:
  // whole seconds of play against milliseconds of wall time, and a run that
  // started while its first login was still on the way.
  std::int64_t playClockToleranceMs = 2000;
  // A run's first Diamantito can lie at its very start, but a run only starts
  // after the previous one's end-of-run sequence (3.5 s or more from its
  // report). That pickup is credited when the run started at least this long
  // after the previous report (always for the first run of an account).
  std::int64_t runGapMs = 3000;
  RunCeiling runCeiling;
  // When set, a run report's score enters the board only when the replay it
  // carries plays again to the same points, height and play time; reports
  // without one still count for statistics and Diamantitos. When unset the
  // board takes any report within the ceiling.
  RunVerifier verifier;
  // What one player may store as player events in a UTC day: their number
  // and their bodies' bytes. The events the service writes for cloud-function
  // calls count too, and beyond the caps they are no longer kept.
  std::int64_t eventsPerDay = 1000;
  std::int64_t eventBytesPerDay = 512 * 1024;
  // How long a process trusts a session it has seen before reading it again
  // when other processes share its storage: a session ended by another
  // process (a new login, a logout) stops answering there within this time.
  // Within one process it stops at once.
  std::int64_t sessionRecheckMs = 5000;
  // How long a process serves the board's top rows and the title data it
  // read before reading them again: what another process changed (a score,
  // a name, the console's title data) reaches this one's players within this
  // time. A player's own place in the top is always the board's of now. <= 0
  // reads them for every request.
  std::int64_t hotReadMaxAgeMs = 1000;
  // How old this process's copy of the console's catalog prices may grow
  // before it reads them again: a price set through another process reaches
  // purchases here within this time.
  std::int64_t catalogPriceRefreshMs = 2000;
  // When set, player events must be named "title.<titleId>.<event>".
  std::string titleId;
  // Shared by several service processes over one database; when unset the
  // service keeps its own in-memory leaderboard and request budgets.
  std::shared_ptr<Ranking> ranking;
  std::shared_ptr<RequestLimiter> limiter;
};

class BackendService {
 public:
  BackendService(std::shared_ptr<Storage> storage, GameData data, ServiceConfig config = {});

  // Sessions. Authenticate answers the player id of a valid, unexpired token
  // and spends one unit of that player's request budget.
  Json Login(const std::string& deviceId, bool createAccount, bool getProfile);
  // The in-process service's own call, never a route: makes the device's
  // account again from what the device holds (balance, items, best score,
  // name) in a database that had to be started anew. Refuses a device that
  // has an account; unknown items and a name the rules refuse are left out.
  // Answers what it recreated ("playerId", "diamantitos", "items",
  // "bestScore", "displayName", "skipped").
  Json RestoreAccount(const LocalAccount& local);
  std::string Authenticate(const std::string& sessionToken);
  // Ends the session of this token (its player's other sessions ended at its login).
  void Logout(const std::string& sessionToken);

  // Opens a run for the player and answers its id: the game's own id when it
  // names one (so a report made before the opening was answered, or offline,
  // names the same run), else a new one. Run reports credit play only inside
  // the run they name, once; a player has at most kOpenRunsKept open. With a
  // `daily` claim ({date, seed, world}) the run is a daily challenge run:
  // the player's first of the UTC day is the day's counted attempt (spent
  // now, so leaving the run does not save it), the others practice; the
  // answer's "daily" says which ("counted", "practice", "refused").
  Json StartRun(const std::string& playerId, const std::string& runId = "", const Json& daily = Json());
  static constexpr int kOpenRunsKept = 4;

  // A change of the player's Diamantitos and why: earned in a run (bounded by
  // what the play reported since may have earned), or spent on a power-up or
  // an item. Applied once per request id: a request id seen before answers
  // the first answer and changes nothing.
  Json ChangeDiamantitos(const std::string& playerId, const std::string& requestId, const std::string& reason,
                         const std::string& ref, std::int64_t amount);

  Json ReadTitleData(const std::vector<std::string>& keys) const;
  // The console changed the title data (committed): this process answers the new values at once.
  void TitleDataChanged() { titleData_.Forget(); }
  Json ReadCatalog() const;

  Json ReadInventory(const std::string& playerId);
  Json Purchase(const std::string& playerId, const std::string& itemId, const std::string& currency, std::int64_t price,
                const std::string& requestId);
  Json Consume(const std::string& playerId, const std::string& instanceId, std::int64_t count);

  Json ReadPlayerData(const std::string& playerId, const std::vector<std::string>& keys);
  // A value of none removes the key.
  void WritePlayerData(const std::string& playerId, const std::map<std::string, std::optional<std::string>>& values);

  Json ChangeDisplayName(const std::string& playerId, const std::string& displayName);
  Json FindAccountByName(const std::string& displayName);
  void SetAvatarUrl(const std::string& playerId, const std::string& avatarUrl);
  void WritePlayerEvent(const std::string& playerId, const std::string& eventName, const Json& body);

  // With a `viewer`, that player's own row is as the board holds it now.
  Json ReadLeaderboard(const std::string& statistic, std::int64_t start, std::int64_t maxResults,
                       const std::string& viewer = "");
  Json ReadLeaderboardAround(const std::string& playerId, const std::string& statistic, std::int64_t maxResults);
  // The main board's first kBoardMarks players, each with the best height of
  // the board-accepted runs in the endless `world` (1..3), as marks in that
  // world's climb; a player with no such height there is left out.
  Json ReadBoardHeights(std::int64_t world);
  static constexpr int kBoardMarks = 3;

  Json ReadAdPlacements(const std::string& playerId, const std::string& appId, const std::string& placementName);
  void ReportAdActivity(const std::string& playerId, const std::string& placementId, const std::string& rewardId,
                        const std::string& activity);
  Json RewardAdView(const std::string& playerId, const std::string& placementId, const std::string& rewardId);

  // With `generateEvent` the call is also kept as the player event
  // "function.<name>" (body: the function name and its error, if any).
  Json RunCloudFunction(const std::string& playerId, const std::string& functionName, const Json& args,
                        bool generateEvent = false);

  // Operator tools (no route): credit or debit a balance with a ledger row.
  void AdjustCurrency(const std::string& playerId, const std::string& currency, std::int64_t delta,
                      const std::string& reason);
  // The console's hands on an account (server/src/admin), each inside the
  // console's own transaction or after it committed: a balance change with
  // its ledger row, and forgetting the sessions and the board row of a
  // player whose rows the console removed.
  std::int64_t ChangeBalanceIn(StorageTx& tx, const std::string& playerId, const std::string& currency,
                               std::int64_t delta, const std::string& reason, const std::string& detail) {
    return ChangeBalance(tx, playerId, currency, delta, reason, detail);
  }
  void ForgetSessionsOf(const std::string& playerId);
  void RemoveFromBoard(const std::string& playerId) {
    leaderboard_->Remove(playerId);
    boardTop_.Forget();
  }
  // This process's console changed a catalog price: read them again now.
  void CatalogPricesChanged() { prices_->Forget(); }
  std::int64_t Now() const { return config_.clock(); }
  const GameData& Data() const { return data_; }
  const ServiceConfig& Config() const { return config_; }
  Storage& GetStorage() { return *storage_; }
  // Re-reads the leaderboard from storage (after bulk loads that bypassed the service).
  void RebuildLeaderboardIndex();
  // Rebuilds a shared board that lost its rows (Redis restarted or emptied)
  // and logs it; true when it did. Called every few seconds by the server.
  bool RebuildLostBoard();

 private:
  void RekeyDisplayNames();
  std::int64_t NextSeq(StorageTx& tx);
  struct StatChange {
    std::string playerId;
    std::int64_t value = 0;
    std::int64_t seq = 0;
  };

  // Inventory grants inside a transaction; answer the changed item records.
  Json GrantItem(StorageTx& tx, PlayerRow& player, const CatalogItem& item, std::int64_t count);
  Json ItemRecord(const ItemRow& row) const;
  // What the player holds of a currency: the balance less any debt (so -1
  // while the one-Diamantito debt the game allows is owed).
  std::int64_t HeldAmount(StorageTx& tx, const std::string& playerId, const std::string& currency);
  void StoreHeldAmount(StorageTx& tx, const std::string& playerId, const std::string& currency, std::int64_t held);
  std::int64_t ChangeBalance(StorageTx& tx, const std::string& playerId, const std::string& currency,
                             std::int64_t delta, const std::string& reason, const std::string& detail);
  PlayerRow LoadPlayer(StorageTx& tx, const std::string& playerId);
  const AdPlacement& FindPlacement(const std::string& placementId, const std::string& rewardId) const;
  Json LeaderboardRows(const std::vector<RankedEntry>& entries, const std::string& statistic = kMainLeaderboard);
  // A day's challenge board, ranked as the main board is, straight from storage.
  std::vector<RankedEntry> DailyBoardEntries(const std::string& statistic);
  bool TopShowsViewerAsTheBoardDoes(const Json& topRows, const std::string& viewer) const;
  // The main board's hot rows, kept (see boardTop_).
  HotRead::Value BoardTop();
  // A height this process raised in `world` is answered at once.
  void ForgetBoardHeights(std::int64_t world) { boardHeights_[std::size_t(world - 1)]->Forget(); }

  // Cloud functions (CloudFunctions.cpp).
  Json DispatchCloudFunction(const std::string& playerId, const std::string& functionName, const Json& args);
  Json RunUpdatePartidaData(const std::string& playerId, const Json& args);
  // Enters a daily run into its day's board when it is the player's first
  // there; answers the result's "daily" fields (counted, practice, refused).
  Json EnterDailyBoard(StorageTx& tx, const std::string& playerId, const DailyClaim& claim, std::int64_t runDay,
                       const std::string& runId, std::int64_t points);
  // Spends the day's attempt on a daily run as it opens, when it is the player's first.
  Json OpenDailyAttempt(StorageTx& tx, const std::string& playerId, const Json& daily, const OpenRunRow& run);
  // Whether a run report would be credited (its run open, or played offline,
  // and its play within the play clock): only those are played again.
  bool ReportWouldCount(const std::string& playerId, const std::string& runId, std::int64_t timePlayed, bool offline,
                        std::int64_t now);
  // Counts an event against the player's daily caps; false when it is beyond them.
  bool CountEvent(StorageTx& tx, const std::string& playerId, std::size_t bytes, std::int64_t now);
  Json RunUpdateDiamantitosToValue(const std::string& playerId, const Json& args);
  Json RunCountAd(const std::string& playerId, bool shown);
  Json RunIsAdDisponsable(const std::string& playerId);
  Json RunGetLootBoxContent(const std::string& playerId, const Json& args);
  Json RunGrantItem(const std::string& playerId, const Json& args);
  Json RunGetBestRecords();
  // Achievements (CloudLogros.cpp).
  Json RunUnlockLogros(const std::string& playerId, const Json& args);
  Json RunGetLogros(const std::string& playerId);
  std::int64_t LogroMeasure(StorageTx& tx, const std::string& playerId, const std::string& measure);
  Json GrantLogroReward(StorageTx& tx, PlayerRow& player, const LogroRule& rule);
  Json LoadAdsData(StorageTx& tx, const std::string& playerId, std::int64_t today);
  void RaiseBestRecord(StorageTx& tx, const std::string& measure, const std::string& playerId, std::int64_t value);
  void PutPanelFigure(StorageTx& tx, const std::string& key, const std::string& playerId, std::int64_t value);
  bool SpinAvailable(const PlayerRow& player, std::int64_t today) const;

  std::shared_ptr<Storage> storage_;
  GameData data_;
  ServiceConfig config_;
  Json catalogAnswer_;
  std::unique_ptr<CatalogPrices> prices_;
  std::shared_ptr<RequestLimiter> limiter_;
  std::shared_ptr<Ranking> leaderboard_;
  // Off when no other process writes the storage: a cached session is then
  // ended only by this process, which forgets it at once.
  bool recheckSessions_ = true;
  // The board's first rows (as LeaderboardRows answers them) and every
  // title-data key with its value.
  mutable HotRead boardTop_{config_.hotReadMaxAgeMs};
  mutable HotRead titleData_{config_.hotReadMaxAgeMs};
  // Per endless world: the heights there of the board's first players, with
  // the ids they are of ({"of": [ids], "heights": {id: height}}).
  std::vector<std::unique_ptr<HotRead>> boardHeights_;
  std::atomic<std::int64_t> nextSeq_{1};
  std::atomic<std::int64_t> loginsSinceSweep_{0};

  // Looked up by every request, written at logins: readers share the lock.
  std::shared_mutex sessionMutex_;
  struct CachedSession {
    SessionRow row;
    std::int64_t readAt = 0;
  };
  void CacheSession(const std::string& tokenHash, const SessionRow& row, std::int64_t now);
  std::unordered_map<std::string, CachedSession> sessionCache_;  // token hash -> session
  // player -> the token hashes of theirs in the cache, so that a login ends them without a scan
  std::unordered_map<std::string, std::vector<std::string>> sessionsOfPlayer_;
};

}  // namespace zupi::backend
