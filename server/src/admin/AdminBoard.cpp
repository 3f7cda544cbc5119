// The console's board moderation: the board as players see it, a player's
// row or one run report taken off it, and the reports worth a look (refused
// ones, and accepted ones near what a run can score).
#include <algorithm>

#include "ServiceError.h"
#include "admin/AdminService.h"
#include "admin/ConsoleCells.h"

namespace zupi::backend {
namespace {

constexpr std::int64_t kListedReports = 200;
constexpr std::int64_t kSuspiciousWindowMs = 30LL * 86'400'000;

// The largest share, in percent, of what a run of its length can reach in points, height or kills.
std::int64_t CeilingShare(const RunCeiling& c, std::int64_t seconds, std::int64_t points, std::int64_t height,
                          std::int64_t kills) {
  auto share = [&](std::int64_t value, std::int64_t base, std::int64_t perSecond) {
    return value * 100 / std::max<std::int64_t>(1, base + perSecond * seconds);
  };
  return std::max({share(points, c.basePoints, c.pointsPerSecond), share(height, c.baseHeight, c.heightPerSecond),
                   share(kills, c.baseKills, c.killsPerSecond)});
}

}  // namespace

Json AdminService::Board(std::int64_t start, std::int64_t count) {
  return service_.ReadLeaderboard(kMainLeaderboard, start, count);
}

Json AdminService::RemoveBoardEntry(const std::string& op, const std::string& playerId, const std::string& reason) {
  CheckReason(reason);
  std::int64_t value = 0;
  service_.GetStorage().Transact([&](StorageTx& tx) {
    RequirePlayer(tx, playerId);
    auto score =
        tx.Query("SELECT value FROM statistics WHERE player_id = ? AND name = ?", {playerId, kMainLeaderboard});
    if (score.empty()) ThrowError(404, ErrorCode::InvalidRequest, "the player has no board entry");
    value = ToInt(score[0][0]);
    tx.Query("DELETE FROM statistics WHERE player_id = ? AND name = ?", {playerId, kMainLeaderboard});
    // The heights came from the same runs, and would mark the climb when the player is back on the board.
    tx.Query("DELETE FROM world_heights WHERE player_id = ?", {playerId});
    Record(tx, op, "board-remove", playerId, reason, {{"boardValue", value}});
  });
  service_.RemoveFromBoard(playerId);
  return {{"removed", playerId}, {"boardValue", value}};
}

Json AdminService::RemoveRun(const std::string& op, const std::string& playerId, std::int64_t at,
                             const std::string& reason) {
  CheckReason(reason);
  bool boardRemoved = false;
  Json run;
  service_.GetStorage().Transact([&](StorageTx& tx) {
    RequirePlayer(tx, playerId);
    auto rows = tx.Query("SELECT time_played, points, height, kills FROM run_reports WHERE player_id = ? AND at = ?",
                         {playerId, at});
    if (rows.empty()) ThrowError(404, ErrorCode::InvalidRequest, "the player sent no run report at that time");
    run = {{"at", at},
           {"timePlayed", ToInt(rows[0][0])},
           {"points", ToInt(rows[0][1])},
           {"height", ToInt(rows[0][2])},
           {"kills", ToInt(rows[0][3])}};
    tx.Query("DELETE FROM run_reports WHERE player_id = ? AND at = ?", {playerId, at});
    // A report does not keep which height it raised: a run taken off takes the player's heights with it.
    tx.Query("DELETE FROM world_heights WHERE player_id = ?", {playerId});
    auto score =
        tx.Query("SELECT value FROM statistics WHERE player_id = ? AND name = ?", {playerId, kMainLeaderboard});
    boardRemoved = !score.empty() && ToInt(score[0][0]) == run["points"].get<std::int64_t>();
    if (boardRemoved) tx.Query("DELETE FROM statistics WHERE player_id = ? AND name = ?", {playerId, kMainLeaderboard});
    Json detail = run;
    detail["boardRemoved"] = boardRemoved;
    Record(tx, op, "run-remove", playerId, reason, detail);
  });
  if (boardRemoved) service_.RemoveFromBoard(playerId);
  return {{"removed", run}, {"boardRemoved", boardRemoved}};
}

Json AdminService::Reports() {
  const RunCeiling& c = service_.Config().runCeiling;
  Json refused = Json::array();
  Json suspicious = Json::array();
  service_.GetStorage().Read([&](StorageTx& tx) {
    refused = Json::array();
    for (const auto& r : tx.Query("SELECT f.player_id, p.display_name, f.at, f.error, f.message, f.report "
                                  "FROM refused_reports f LEFT JOIN players p ON p.player_id = f.player_id "
                                  "ORDER BY f.at DESC LIMIT ?",
                                  {kListedReports})) {
      refused.push_back({{"playerId", ToText(r[0])},
                         {"displayName", ToJson(r[1])},
                         {"at", ToInt(r[2])},
                         {"error", ToText(r[3])},
                         {"message", ToText(r[4])},
                         {"report", ToText(r[5])}});
    }
    suspicious = Json::array();
    // Half the ceiling in any figure: 2 x figure >= base + rate x seconds.
    for (const auto& r :
         tx.Query("SELECT r.player_id, p.display_name, r.at, r.time_played, r.points, r.height, r.kills "
                  "FROM run_reports r LEFT JOIN players p ON p.player_id = r.player_id WHERE r.at >= ? AND "
                  "(2 * r.points >= ? + ? * r.time_played OR 2 * r.height >= ? + ? * r.time_played OR "
                  "2 * r.kills >= ? + ? * r.time_played) ORDER BY r.at DESC LIMIT ?",
                  {service_.Now() - kSuspiciousWindowMs, c.basePoints, c.pointsPerSecond, c.baseHeight,
                   c.heightPerSecond, c.baseKills, c.killsPerSecond, kListedReports})) {
      std::int64_t seconds = ToInt(r[3]), points = ToInt(r[4]), height = ToInt(r[5]), kills = ToInt(r[6]);
      suspicious.push_back({{"playerId", ToText(r[0])},
                            {"displayName", ToJson(r[1])},
                            {"at", ToInt(r[2])},
                            {"timePlayed", seconds},
                            {"points", points},
                            {"height", height},
                            {"kills", kills},
                            {"ceilingShare", CeilingShare(c, seconds, points, height, kills)}});
    }
  });
  return {{"refused", refused}, {"suspicious", suspicious}};
}

}  // namespace zupi::backend
