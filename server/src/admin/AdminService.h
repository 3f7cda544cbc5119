// The operators' console: operators and their bearer tokens, and what an
// operator may see and do to players. Every action is one storage
// transaction together with its audit row (who, when, what, on whom, why),
// or a ServiceError with nothing changed. Operator tokens are 256-bit random
// values kept only as their SHA-256, valid for a bounded time, and unrelated to
// the players' sessions. Thread-safe; answers are JSON records of the console's
// API (server/README.md, "The operators' console").
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "BackendService.h"
#include "ServiceMetrics.h"
#include "admin/LoginThrottle.h"

namespace zupi::backend {

struct AdminConfig {
  std::int64_t tokenLifetimeMs = 8LL * 3600 * 1000;
  // Failed logins per operator name and per remote address within the window.
  int maxFailedLogins = 5;
  std::int64_t failedLoginWindowMs = 15LL * 60 * 1000;
  int passwordIterations = 600'000;
  // Which SQL tells the database's size.
  bool postgres = false;
  // Where refused console logins are counted, if anywhere.
  std::shared_ptr<ServiceMetrics> metrics;
};

class AdminService {
 public:
  AdminService(BackendService& service, AdminConfig config = {});

  // Operators, from the command line. Adding an operator who exists sets a
  // new password and ends their tokens.
  void AddOperator(const std::string& name, const std::string& password);
  bool RemoveOperator(const std::string& name);

  Json Login(const std::string& name, const std::string& password, const std::string& remoteAddress);
  // The operator's name for a valid, unexpired token; NotAuthenticated otherwise.
  std::string Authenticate(const std::string& token);
  void Logout(const std::string& token);

  Json SearchPlayers(const std::string& query);
  Json PlayerDetail(const std::string& playerId);
  Json PlayerLedger(const std::string& playerId);

  Json Grant(const std::string& op, const std::string& playerId, const std::string& currency, std::int64_t amount,
             const std::string& reason);
  Json RevokeItem(const std::string& op, const std::string& playerId, const std::string& instanceId,
                  const std::string& reason);
  Json Ban(const std::string& op, const std::string& playerId, const std::string& reason);
  Json Unban(const std::string& op, const std::string& playerId, const std::string& reason);
  Json Rename(const std::string& op, const std::string& playerId, const std::string& name, const std::string& reason);

  // Title data: each key's value (the data folder's, or the console's over
  // it), the fields InitialUserData accepts, and the newest changes.
  Json TitleData();
  Json SetTitleData(const std::string& op, const std::string& key, const Json& value, const std::string& reason);
  // Puts back the value `changeId` replaced, as a change of its own.
  Json RollbackTitleData(const std::string& op, const std::string& changeId, const std::string& reason);

  // The goods sold for Diamantitos, each with the catalog's price and the one
  // it sells for (the console's, when it set one), and the newest changes.
  Json Catalog();
  // Sets a good's Diamantito price (back to the catalog's own when equal to
  // it); purchases ask for it within ServiceConfig::catalogPriceRefreshMs.
  Json SetCatalogPrice(const std::string& op, const std::string& itemId, std::int64_t price, const std::string& reason);

  // The rewarded-ad placements, and their views and activity per UTC day
  // over the last `days` days (today included).
  Json Ads(std::int64_t days);

  // The board from `start` (its rows as the players see them).
  Json Board(std::int64_t start, std::int64_t count);
  // Takes a player's row off the board (their next better run puts it back).
  Json RemoveBoardEntry(const std::string& op, const std::string& playerId, const std::string& reason);
  // Removes the run report the player sent at `at`; when its points are the
  // player's board value, the board row goes too.
  Json RemoveRun(const std::string& op, const std::string& playerId, std::int64_t at, const std::string& reason);
  // The newest refused run reports, and accepted ones that reach half of
  // what a run of their length can score (RunCeiling) in any figure.
  Json Reports();

  // Bytes the database takes (its pages, or the PostgreSQL database in all).
  std::int64_t DatabaseBytes();

  // The newest audit rows first; `target` narrows them to one player or operator.
  Json Audit(const std::string& target, std::int64_t limit);

 private:
  void Record(StorageTx& tx, const std::string& op, const std::string& action, const std::string& target,
              const std::string& reason, const Json& detail);
  void RequirePlayer(StorageTx& tx, const std::string& playerId);
  void WriteTitleData(StorageTx& tx, const std::string& op, const std::string& key,
                      const std::optional<std::string>& value, const std::string& reason, const std::string& action);
  void RefuseThrottled(const std::string& name, const std::string& remoteAddress, std::int64_t now);

  BackendService& service_;
  AdminConfig config_;
  LoginThrottle throttle_;
  // Verified against when the operator is unknown, so that a wrong name
  // costs the same time as a wrong password.
  std::string decoyHash_;
};

}  // namespace zupi::backend
