// The title's cloud functions. Each runs as one transaction. Refusals of the
// function itself (a forged balance, an impossible run report, a spin that was
// never offered) are answered as a function error inside a successful call, so
// that the game sees "the script failed" as the contract describes.
#include <algorithm>
#include <limits>

#include "BackendService.h"
#include "DailyChallenge.h"
#include "Log.h"
#include "RefusedReports.h"
#include "ServiceError.h"
#include "Sha256.h"
#include "Text.h"

namespace zupi::backend {

// What a daily run's report says it played: the day's date, seed and world.
struct DailyClaim {
  std::string date;
  std::int64_t seed = -1, world = -1;
};

namespace {

constexpr std::int64_t kDiamantitoPickup = 5;
// Statistic and best-record rows of the panel's figures are named "panel.<record key>".
constexpr const char* kPanelPrefix = "panel.";
constexpr const char* kRecordKeys[] = {"mainResultPoints", "maxTime", "lbMaxPlays", "lbMaxTimeGame", "aditivePoints"};
// The panel's ability figure is on a fixed 0..10 scale, and the same for everyone.
constexpr std::int64_t kAbilityScale = 10;

// A function's own refusal: reported in the answer, nothing committed.
class FunctionError : public std::runtime_error {
 public:
  FunctionError(std::string name, const std::string& message) : std::runtime_error(message), name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

struct RunReport {
  std::string runId;
  // With a request id, a report sent again answers the first answer.
  std::string requestId;
  // A run played while the service was away: it was never opened here.
  bool offline = false;
  std::string date;
  std::int64_t timePlayed = 0, kills = 0, points = 0, height = 0;
  std::optional<DailyClaim> daily;
  // An endless run's world and highest point (newer builds report them).
  std::optional<ReportedClimb> climb;
};

// Missing figures read as 0, as every record of the contract does; present ones
// must be whole numbers within what a run can produce. A negative figure is
// refused, except with `negativeAsZero` (the height: a hero who falls before
// his first landing ends below the start).
std::int64_t ReadFigure(const Json& args, const char* key, std::int64_t max, bool negativeAsZero = false) {
  if (!args.contains(key)) return 0;
  const Json& v = args.at(key);
  if (!v.is_number_integer()) throw FunctionError("InvalidRunReport", std::string(key) + " is not an integer");
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(max)) {
    throw FunctionError("InvalidRunReport", std::string(key) + " is beyond any possible run");
  }
  std::int64_t n = v.get<std::int64_t>();
  if (n < 0 && negativeAsZero) return 0;
  if (n < 0) throw FunctionError("InvalidRunReport", std::string(key) + " is negative");
  if (n > max) throw FunctionError("InvalidRunReport", std::string(key) + " is beyond any possible run");
  return n;
}

// Refuses figures no run of that length can reach under the game's rules.
void CheckCeiling(const RunReport& r, const RunCeiling& c) {
  struct Figure {
    const char* name;
    std::int64_t value, base, perSecond;
  };
  for (const Figure& f : {Figure{"points", r.points, c.basePoints, c.pointsPerSecond},
                          Figure{"height", r.height, c.baseHeight, c.heightPerSecond},
                          Figure{"apex", r.climb ? r.climb->apex : 0, c.baseHeight, c.heightPerSecond},
                          Figure{"numEnemiesKills", r.kills, c.baseKills, c.killsPerSecond}}) {
    std::int64_t limit = f.base + f.perSecond * r.timePlayed;
    if (f.value > limit) {
      throw FunctionError("RunReportRefused", std::string(f.name) + " " + std::to_string(f.value) +
                                                  " is more than a run of " + std::to_string(r.timePlayed) +
                                                  " s can reach (at most " + std::to_string(limit) + ")");
    }
  }
}

// A malformed claim is kept as one that matches no day, so it is refused for the board only.
DailyClaim ReadDailyClaim(const Json& d) {
  DailyClaim claim;
  if (!d.is_object()) return claim;
  if (d.contains("date") && d.at("date").is_string()) claim.date = d.at("date").get<std::string>();
  if (d.contains("seed") && d.at("seed").is_number_integer()) claim.seed = d.at("seed").get<std::int64_t>();
  if (d.contains("world") && d.at("world").is_number_integer()) claim.world = d.at("world").get<std::int64_t>();
  return claim;
}

RunReport ReadRunReport(const Json& args, std::int64_t today) {
  if (!args.is_object()) throw FunctionError("InvalidRunReport", "the run report is an object");
  RunReport r;
  r.date = args.contains("date") && args.at("date").is_string() ? args.at("date").get<std::string>() : GameDate(today);
  if (!IsGameDate(r.date)) throw FunctionError("InvalidRunReport", "date is not year.month.day");
  if (args.contains("runId") && args.at("runId").is_string()) r.runId = args.at("runId").get<std::string>();
  if (args.contains("requestId")) {
    const Json& id = args.at("requestId");
    if (!id.is_string() || !IsIdentifier(id.get<std::string>(), 64))
      throw FunctionError("InvalidRunReport", "requestId is an identifier of at most 64 characters");
    r.requestId = "run." + id.get<std::string>();
  }
  r.offline = args.contains("offline") && args.at("offline").is_boolean() && args.at("offline").get<bool>();
  r.timePlayed = ReadFigure(args, "timePlayed", 24 * 3600);
  r.kills = ReadFigure(args, "numEnemiesKills", 1'000'000);
  r.points = ReadFigure(args, "points", 1'000'000'000);
  r.height = ReadFigure(args, "height", 100'000'000, true);
  if (auto d = args.find("daily"); d != args.end() && !d->is_null()) r.daily = ReadDailyClaim(*d);
  if (args.contains("world")) {
    ReportedClimb climb{ReadFigure(args, "world", kEndlessWorlds), ReadFigure(args, "apex", 100'000'000, true)};
    if (climb.world < 1) throw FunctionError("InvalidRunReport", "world is one of the endless worlds, 1 to 3");
    r.climb = climb;
  }
  return r;
}

// Why a daily claim may not enter the board of the day its run was opened, or empty when it may.
std::string DailyClaimMismatch(const DailyClaim& claim, std::int64_t runDay) {
  DailyChallenge today = DailyChallengeOf(runDay);
  if (claim.date != GameDate(runDay))
    return "the run names the challenge of " + claim.date.substr(0, 12) + ", not of " + GameDate(runDay);
  if (claim.seed != today.seed || claim.world != today.world) return "the run's seed or world is not the day's";
  return {};
}

std::int64_t Field(const Json& j, const char* key) { return j.value(key, std::int64_t{0}); }
void Add(Json& j, const char* key, std::int64_t delta) { j[key] = Field(j, key) + delta; }

Json FreshAdsData() {
  Json j = Json::object();
  for (const char* key :
       {"totalTimeToday", "totalTime", "numEnemiesKills", "numEnemiesKillsToday", "points", "pointsToday", "height",
        "heightToday", "NumTotalPlays", "NumTotalPlaysToday", "adsShowed", "adsShowedToday", "adNumPartida",
        "adNumMinutos", "adsRejected", "adsRejectedToday", "diferentDays", "maxHeight"}) {
    j[key] = 0;
  }
  j["lastLoginDate"] = "";
  return j;
}

// Daily figures start again on a new UTC day, which also counts one more day played.
void RollDay(Json& ads, std::int64_t today) {
  std::string date = GameDate(today);
  if (ads.value("lastLoginDate", "") == date) return;
  for (const char* key : {"totalTimeToday", "numEnemiesKillsToday", "pointsToday", "heightToday", "NumTotalPlaysToday",
                          "adsShowedToday", "adsRejectedToday"}) {
    ads[key] = 0;
  }
  Add(ads, "diferentDays", 1);
  ads["lastLoginDate"] = date;
}

// The figures the game's statistics panel draws for a player, each derived
// from the player's adsData exactly as the game derives it (whole runs a
// day = runs / days played; a quotient by 0 is 0), keyed by the record that
// scales its bar. Best and second best of these over all players are then
// figures of the same kind as the bar they top:
//   lbMaxTimeGame     ability (fixed scale)       aditivePoints  points per run
//   mainResultPoints  height / runs a day         lbMaxPlays     runs a day
//   maxTime           play time / runs a day
std::vector<std::pair<std::string, std::int64_t>> PanelFigures(const Json& ads) {
  auto quotient = [](std::int64_t a, std::int64_t b) { return b == 0 ? 0 : a / b; };
  std::int64_t days = std::max<std::int64_t>(1, Field(ads, "diferentDays"));
  std::int64_t plays = Field(ads, "NumTotalPlays");
  std::int64_t perDay = plays / days;
  return {{"lbMaxTimeGame", kAbilityScale},
          {"aditivePoints", quotient(Field(ads, "points"), plays)},
          {"mainResultPoints", quotient(Field(ads, "height"), perDay)},
          {"lbMaxPlays", perDay},
          {"maxTime", quotient(Field(ads, "totalTime"), perDay)}};
}

// Whether the report's score may enter the board: with no verifier, as the
// ceiling allows; with one, only when the replay it carries plays again to
// the reported figures.
BoardVerdict JudgeForBoard(const RunVerifier& verifier, const Json& args, const RunReport& r) {
  if (!verifier) return {};
  auto replay = args.find("replay");
  if (replay == args.end() || !replay->is_string()) return {kNoReplay, "the report carries no replay"};
  std::string bytes;
  if (!DecodeBase64(replay->get<std::string>(), bytes)) return {kReplayUnreadable, "the replay is no base64 text"};
  return JudgeReplay(verifier(bytes), r.points, r.height, r.timePlayed, r.climb);
}

// What the operators keep of a report refused for the board: its figures, and
// the replay's size rather than its bytes.
Json WithoutReplay(const Json& args) {
  Json kept = args;
  if (auto replay = kept.find("replay"); replay != kept.end() && replay->is_string()) {
    kept["replay"] = std::to_string(replay->get<std::string>().size()) + " base64 characters";
  }
  return kept;
}

void ReportBoardVerdict(Storage& storage, const std::string& playerId, const Json& args, const RunReport& r,
                        const BoardVerdict& board, std::int64_t now) {
  if (board.refusal.empty()) {
    LogEvent(LogLevel::Info, "run_verified",
             {{"player", playerId},
              {"points", std::to_string(r.points)},
              {"height", std::to_string(r.height)},
              {"timePlayed", std::to_string(r.timePlayed)}});
    return;
  }
  LogEvent(LogLevel::Warn, "board_entry_refused", {{"player", playerId}, {"error", board.refusal}, {"why", board.why}});
  // Older clients send no replay: counted, but not an operator's concern.
  if (board.refusal != kNoReplay) {
    KeepRefusedReport(storage, playerId, board.refusal, board.why, WithoutReplay(args), now);
  }
}

Json Result(const std::string& name, Json result) { return {{"function", name}, {"result", std::move(result)}}; }

}  // namespace

Json BackendService::RunCloudFunction(const std::string& playerId, const std::string& functionName, const Json& args,
                                      bool generateEvent) {
  Json answer = DispatchCloudFunction(playerId, functionName, args);
  if (generateEvent) {
    Json body = {{"function", functionName}, {"error", answer.contains("error") ? answer["error"]["error"] : Json()}};
    std::int64_t now = Now();
    std::string text = body.dump();
    // Beyond the day's caps the call is still answered; only its event is not kept.
    storage_->Transact([&](StorageTx& tx) {
      if (CountEvent(tx, playerId, text.size(), now)) tx.InsertEvent(playerId, "function." + functionName, text, now);
    });
  }
  return answer;
}

Json BackendService::DispatchCloudFunction(const std::string& playerId, const std::string& functionName,
                                           const Json& args) {
  try {
    if (functionName == "UpdatePartidaData") return Result(functionName, RunUpdatePartidaData(playerId, args));
    if (functionName == "UpdateDiamantitosToValue") {
      return Result(functionName, RunUpdateDiamantitosToValue(playerId, args));
    }
    if (functionName == "adShowed") return Result(functionName, RunCountAd(playerId, true));
    if (functionName == "adRejected") return Result(functionName, RunCountAd(playerId, false));
    if (functionName == "isAdDisponsable") return Result(functionName, RunIsAdDisponsable(playerId));
    if (functionName == "GetLootBoxContet") return Result(functionName, RunGetLootBoxContent(playerId, args));
    if (functionName == "grantItem") return Result(functionName, RunGrantItem(playerId, args));
    if (functionName == "GetBestRecordsLeaderBoards") return Result(functionName, RunGetBestRecords());
    if (functionName == "UnlockLogros") return Result(functionName, RunUnlockLogros(playerId, args));
    if (functionName == "GetLogros") return Result(functionName, RunGetLogros(playerId));
  } catch (const FunctionError& e) {
    LogEvent(LogLevel::Warn, "function_refused",
             {{"player", playerId}, {"function", functionName}, {"error", e.Name()}, {"why", e.what()}});
    if (functionName == "UpdatePartidaData") KeepRefusedReport(*storage_, playerId, e.Name(), e.what(), args, Now());
    Json answer = Result(functionName, nullptr);
    answer["error"] = {{"error", e.Name()}, {"message", e.what()}};
    return answer;
  }
  ThrowError(404, ErrorCode::CloudFunctionNotFound, "no cloud function " + functionName);
}

Json BackendService::LoadAdsData(StorageTx& tx, const std::string& playerId, std::int64_t today) {
  auto values = tx.GetPlayerData(playerId, {kAdsDataKey});
  Json ads = FreshAdsData();
  if (auto it = values.find(kAdsDataKey); it != values.end()) {
    Json stored = Json::parse(it->second, nullptr, false);
    if (stored.is_object()) ads.update(stored);
  }
  RollDay(ads, today);
  return ads;
}

// Best and second best over distinct players; every measure only ever grows
// for a player, so the two slots can be kept up to date one change at a time.
void BackendService::RaiseBestRecord(StorageTx& tx, const std::string& measure, const std::string& playerId,
                                     std::int64_t value) {
  BestRecordRow best{measure, 0, "", 0}, second{measure, 1, "", 0};
  for (const auto& row : tx.ListBestRecords()) {
    if (row.measure != measure) continue;
    (row.slot == 0 ? best : second) = row;
  }
  if (best.playerId == playerId) {
    if (value > best.value) {
      best.value = value;
      tx.PutBestRecord(best);
    }
  } else if (value > best.value) {
    if (!best.playerId.empty()) {
      second = best;
      second.slot = 1;
      tx.PutBestRecord(second);
    }
    tx.PutBestRecord({measure, 0, playerId, value});
  } else if (value > second.value) {
    tx.PutBestRecord({measure, 1, playerId, value});
  }
}

// A panel figure of one player changed. It is kept per player so that when
// the holder of the best or second place falls (a worse run lowers an
// average), both places are found again among all players.
void BackendService::PutPanelFigure(StorageTx& tx, const std::string& key, const std::string& playerId,
                                    std::int64_t value) {
  const std::string measure = kPanelPrefix + key;
  auto old = tx.GetStatistic(playerId, measure);
  tx.PutStatistic({playerId, measure, value, 0});
  bool holdsPlace = false;
  for (const auto& row : tx.ListBestRecords())
    if (row.measure == measure && row.playerId == playerId) holdsPlace = true;
  if (!holdsPlace || !old || value >= old->value) {
    RaiseBestRecord(tx, measure, playerId, value);
    return;
  }
  BestRecordRow best{measure, 0, "", 0}, second{measure, 1, "", 0};
  tx.ForEachStatistic(measure, [&](const StatisticRow& row) {
    if (best.playerId.empty() || row.value > best.value) {
      if (!best.playerId.empty()) second = {measure, 1, best.playerId, best.value};
      best = {measure, 0, row.playerId, row.value};
    } else if (second.playerId.empty() || row.value > second.value) {
      second = {measure, 1, row.playerId, row.value};
    }
  });
  tx.PutBestRecord(best);
  tx.PutBestRecord(second);
}

namespace {

// Where a run's play lies on the player's play clock, or why it cannot lie
// there. A run the service opened plays from the later of its opening and the
// play credited when it opened, so two games of one account each have their
// own run. A run played offline was never opened: its play is taken from the
// wall time since the play credited last, carried on from one late report to
// the next, so honest late reports fit and an account is never credited more
// play than the wall time that passed.
struct RunOnClock {
  std::int64_t clock = 0;      // where the run's play begins
  std::int64_t reachedAt = 0;  // the player's play clock once the run is credited
  bool startPickup = false;
};

RunOnClock PlaceRun(const RunReport& r, const std::optional<OpenRunRow>& run, const PlayerRow& player,
                    const ServiceConfig& config, std::int64_t now) {
  std::int64_t playMs = r.timePlayed * 1000;
  std::int64_t limit = now + config.playClockToleranceMs;
  RunOnClock placed;
  if (run) {
    placed.clock = std::max(run->playClockAtStart, run->startedAt);
    bool firstRun = run->playClockAtStart == player.createdAt;
    placed.startPickup = r.timePlayed >= 1 && (firstRun || run->startedAt - run->playClockAtStart >= config.runGapMs);
  } else {
    placed.clock = player.lastReportAt;
    bool firstRun = player.lastReportAt == player.createdAt;
    bool gapFits = placed.clock + config.runGapMs + playMs <= limit;
    if (!firstRun && gapFits) placed.clock += config.runGapMs;
    placed.startPickup = r.timePlayed >= 1 && (firstRun || gapFits);
  }
  if (placed.clock + playMs > limit) {
    std::int64_t seen = std::max<std::int64_t>(0, limit - placed.clock) / 1000;
    throw FunctionError("RunReportRefused", "timePlayed " + std::to_string(r.timePlayed) + " s is more play than the " +
                                                std::to_string(seen) + " s the service has seen since the run started");
  }
  placed.reachedAt = std::max(player.lastReportAt, placed.clock + playMs);
  if (run) placed.reachedAt = std::max(placed.reachedAt, now);
  return placed;
}

}  // namespace

// The transaction's own checks, read ahead: the run is open (or was played
// offline) and its play fits the play clock.
bool BackendService::ReportWouldCount(const std::string& playerId, const std::string& runId, std::int64_t timePlayed,
                                      bool offline, std::int64_t now) {
  bool counts = false;
  storage_->Read([&](StorageTx& tx) {
    std::optional<PlayerRow> player = tx.FindPlayer(playerId);
    if (!player) return;
    std::optional<OpenRunRow> run;
    if (!runId.empty()) run = tx.FindOpenRun(playerId, runId);
    if (!run && !offline) return;
    RunReport probe;
    probe.timePlayed = timePlayed;
    try {
      PlaceRun(probe, run, *player, config_, now);
      counts = true;
    } catch (const FunctionError&) {
    }
  });
  return counts;
}

Json BackendService::RunUpdatePartidaData(const std::string& playerId, const Json& args) {
  std::int64_t now = Now();
  std::int64_t today = UtcDay(now);
  RunReport r = ReadRunReport(args, today);
  CheckCeiling(r, config_.runCeiling);
  // Played again before the transaction, as it takes a while; only for a
  // report that would count, so that a flood of others costs no plays.
  const BoardVerdict board = !config_.verifier || ReportWouldCount(playerId, r.runId, r.timePlayed, r.offline, now)
                                 ? JudgeForBoard(config_.verifier, args, r)
                                 : BoardVerdict{kReplayNotPlayed, "the report would not count"};
  std::optional<StatisticRow> raised;
  bool climbed = false;
  Json result;
  storage_->Transact([&](StorageTx& tx) {
    raised.reset();
    climbed = false;
    if (!r.requestId.empty()) {
      if (auto first = tx.FindAppliedRequest(playerId, r.requestId)) {
        result = Json::parse(*first);
        return;
      }
    }
    result = Json::object();
    PlayerRow player = LoadPlayer(tx, playerId);
    // Play is credited only inside the run the report names, which the
    // service opened when the game started it: time spent outside a run
    // (idling in the menus, or with no game at all) is never play. The one
    // exception is a run the game played while the service was away.
    std::optional<OpenRunRow> run;
    if (!r.runId.empty()) run = tx.FindOpenRun(playerId, r.runId);
    if (!run && !r.offline) {
      throw FunctionError("RunNotOpen", r.runId.empty() ? "the report names no run"
                                                        : "run " + r.runId.substr(0, 32) +
                                                              " is not open (never started, or already reported)");
    }
    RunOnClock placed = PlaceRun(r, run, player, config_, now);
    if (run) tx.CloseRun(playerId, r.runId);
    bool startPickup = placed.startPickup;
    tx.InsertRunReport({playerId, now, r.date, r.timePlayed, r.kills, r.points, r.height});

    Json ads = LoadAdsData(tx, playerId, today);
    Add(ads, "totalTime", r.timePlayed);
    Add(ads, "totalTimeToday", r.timePlayed);
    Add(ads, "numEnemiesKills", r.kills);
    Add(ads, "numEnemiesKillsToday", r.kills);
    Add(ads, "points", r.points);
    Add(ads, "pointsToday", r.points);
    Add(ads, "height", r.height);
    Add(ads, "heightToday", r.height);
    ads["maxHeight"] = std::max(Field(ads, "maxHeight"), r.height);
    Add(ads, "NumTotalPlays", 1);
    Add(ads, "NumTotalPlaysToday", 1);
    Add(ads, "adNumPartida", 1);
    Add(ads, "adNumMinutos", r.timePlayed / 60);
    tx.PutPlayerData(playerId, kAdsDataKey, ads.dump(), now);

    auto best = tx.GetStatistic(playerId, kMainLeaderboard);
    if (board.refusal.empty() && (!best || r.points > best->value)) {
      raised = StatisticRow{playerId, kMainLeaderboard, r.points, NextSeq(tx)};
      tx.PutStatistic(*raised);
    }
    std::int64_t bestPoints = raised ? raised->value : best ? best->value : 0;
    climbed = board.refusal.empty() && r.climb && r.climb->apex > 0;
    if (climbed) tx.RaiseWorldHeight({playerId, r.climb->world, r.climb->apex, now});
    for (const auto& [key, value] : PanelFigures(ads)) PutPanelFigure(tx, key, playerId, value);
    // A daily attempt is spent when the service opens its run: a run it
    // never opened (played offline) cannot be the day's counted one.
    if (r.daily && run && !board.refusal.empty()) result = {{"daily", "refused"}, {"dailyWhy", board.why}};
    if (r.daily && run && board.refusal.empty())
      result = EnterDailyBoard(tx, playerId, *r.daily, UtcDay(run->startedAt), run->runId, r.points);
    if (r.daily && !run) result = {{"daily", "refused"}, {"dailyWhy", "the run was played offline"}};

    // One pickup of 5 per spacing seconds of play, and the one at the start of
    // the run when the run could have started since the previous report.
    std::int64_t pickups =
        r.timePlayed / std::max<std::int64_t>(1, data_.tuning.minDiamantitosTimeBetween) + (startPickup ? 1 : 0);
    player.diamantitosCredit =
        std::min<std::int64_t>(player.diamantitosCredit + pickups * kDiamantitoPickup, 1'000'000'000);
    player.lastReportAt = placed.reachedAt;
    tx.UpdatePlayer(player);
    result["accepted"] = true;
    result["bestPoints"] = bestPoints;
    if (config_.verifier) result["board"] = board.refusal.empty();
    if (!board.refusal.empty()) result["boardRefusal"] = {{"error", board.refusal}, {"message", board.why}};
    if (!r.requestId.empty()) tx.InsertAppliedRequest(playerId, r.requestId, result.dump(), now);
  });
  if (config_.verifier) ReportBoardVerdict(*storage_, playerId, args, r, board, Now());
  if (climbed) ForgetBoardHeights(r.climb->world);
  if (raised) {
    // The report is committed: a ranking that cannot be reached now (a shared
    // one in Redis) must not turn it into a failed call. The row is in
    // storage, and every service puts the stored rows into the ranking at start.
    try {
      leaderboard_->Put(raised->playerId, raised->value, raised->seq);
      boardTop_.Forget();
    } catch (const std::exception& e) {
      LogEvent(LogLevel::Warn, "ranking_update_failed", {{"player", playerId}, {"what", e.what()}});
    }
  }
  return result;
}

// The day's attempt is spent as its run opens, with a row of 0 points on the
// day's board, so leaving a bad start before its report saves nothing; the
// report of that run alone puts its points there. The day of a daily run is
// the day the service opened it, so a run across midnight still belongs to
// the challenge it started with.
Json BackendService::OpenDailyAttempt(StorageTx& tx, const std::string& playerId, const Json& daily,
                                      const OpenRunRow& run) {
  std::int64_t runDay = UtcDay(run.startedAt);
  if (std::string why = DailyClaimMismatch(ReadDailyClaim(daily), runDay); !why.empty()) {
    return {{"daily", "refused"}, {"dailyWhy", why}};
  }
  const std::string board = DailyBoardName(runDay);
  if (tx.GetStatistic(playerId, board)) return {{"daily", "practice"}, {"dailyBoard", board}};
  tx.PutStatistic({playerId, board, 0, NextSeq(tx)});
  tx.PutPlayerData(playerId, kDailyRunKey, GameDate(runDay) + " " + run.runId, run.startedAt);
  return {{"daily", "counted"}, {"dailyBoard", board}};
}

Json BackendService::EnterDailyBoard(StorageTx& tx, const std::string& playerId, const DailyClaim& claim,
                                     std::int64_t runDay, const std::string& runId, std::int64_t points) {
  if (std::string why = DailyClaimMismatch(claim, runDay); !why.empty()) {
    LogEvent(LogLevel::Warn, "daily_refused", {{"player", playerId}, {"why", why}});
    return {{"daily", "refused"}, {"dailyWhy", why}};
  }
  const std::string board = DailyBoardName(runDay);
  auto counted = tx.GetPlayerData(playerId, {kDailyRunKey});
  auto it = counted.find(kDailyRunKey);
  if (it == counted.end() || it->second != GameDate(runDay) + " " + runId) {
    return {{"daily", "practice"}, {"dailyBoard", board}};
  }
  tx.DeletePlayerData(playerId, kDailyRunKey);
  tx.PutStatistic({playerId, board, points, NextSeq(tx)});
  return {{"daily", "counted"}, {"dailyBoard", board}};
}

Json BackendService::RunUpdateDiamantitosToValue(const std::string& playerId, const Json& args) {
  if (!args.is_object() || !args.contains("inputValue") || !args.at("inputValue").is_number_integer()) {
    throw FunctionError("InvalidArgument", "inputValue is an integer");
  }
  std::int64_t asked = args.at("inputValue").get<std::int64_t>();
  // The game lets the last shot take the balance to -1; nothing goes lower.
  if (asked < -1) throw FunctionError("InvalidArgument", "inputValue is below -1");
  Json result;
  std::string why;
  storage_->Transact([&](StorageTx& tx) {
    why.clear();
    PlayerRow player = LoadPlayer(tx, playerId);
    std::int64_t held = HeldAmount(tx, playerId, kCurrencyDI);
    std::int64_t allowed = held + player.diamantitosCredit;
    // A push is a value a game saw, not a change: it may lag behind earnings
    // another game (or this one's own changes) brought here since, so it
    // never lowers the balance. Spending travels as a change with its reason.
    std::int64_t value = std::max(held, std::min(asked, allowed));
    bool clamped = asked > allowed;
    if (clamped) {
      why = "asked " + std::to_string(asked) + ", balance " + std::to_string(held) + " plus " +
            std::to_string(player.diamantitosCredit) + " earnable from play reported since";
    }
    if (value != held || clamped) {
      StoreHeldAmount(tx, playerId, kCurrencyDI, value);
      tx.AppendLedger({playerId, kCurrencyDI, value - held, value, clamped ? "set_value_clamped" : "set_value",
                       clamped ? why : "", Now()});
    }
    // Only the credit the push used is spent: the rest still waits for the change of the run that earned it.
    player.diamantitosCredit -= value - held;
    tx.UpdatePlayer(player);
    result = {{"value", value}, {"requested", asked}, {"clamped", clamped}};
    if (clamped) result["reason"] = why;
  });
  if (!why.empty()) LogEvent(LogLevel::Warn, "diamantitos_clamped", {{"player", playerId}, {"why", why}});
  return result;
}

Json BackendService::RunCountAd(const std::string& playerId, bool shown) {
  std::int64_t now = Now();
  Json result;
  storage_->Transact([&](StorageTx& tx) {
    Json ads = LoadAdsData(tx, playerId, UtcDay(now));
    if (shown) {
      Add(ads, "adsShowed", 1);
      Add(ads, "adsShowedToday", 1);
      ads["adNumPartida"] = 0;
      ads["adNumMinutos"] = 0;
    } else {
      Add(ads, "adsRejected", 1);
      Add(ads, "adsRejectedToday", 1);
    }
    tx.PutPlayerData(playerId, kAdsDataKey, ads.dump(), now);
    result = {{"adsShowed", ads["adsShowed"]}, {"adsRejected", ads["adsRejected"]}};
  });
  return result;
}

// An ad is offered when the title allows the first-death video and none was
// shown today after at least one run, or when it allows the every-five-runs
// video and five runs passed since the last one; never after three refusals in
// a day. Adventure levels report their runs too, through the same function and
// with nothing that tells them apart, so ads_Adventure cannot enter: every run
// counts for both rules.
Json BackendService::RunIsAdDisponsable(const std::string& playerId) {
  std::int64_t now = Now();
  bool show = false;
  storage_->Read([&](StorageTx& tx) {
    Json ads = LoadAdsData(tx, playerId, UtcDay(now));
    bool firstDead =
        data_.tuning.adsFirstDayDead && Field(ads, "NumTotalPlaysToday") >= 1 && Field(ads, "adsShowedToday") == 0;
    bool afterFive = data_.tuning.adsAfter5Plays && Field(ads, "adNumPartida") >= 5;
    show = (firstDead || afterFive) && Field(ads, "adsRejectedToday") < 3;
  });
  return {{"ShowAd", show}};
}

bool BackendService::SpinAvailable(const PlayerRow& player, std::int64_t today) const {
  return player.lastFreeSpinDay != today || player.lootBoxSpins > 0;
}

// The prize is drawn here, not on the device: the content answer is the
// box's list with the drawn entry weighing 1 and every other 0, so the game's
// own weighted draw lands on it, and grantItem gives that entry only, once.
// The draw is kept (player data the client cannot write) until it is granted,
// so asking again does not draw again. Hats and companions already owned are
// never drawn; with nothing left to win the answer is no content.
Json BackendService::RunGetLootBoxContent(const std::string& playerId, const Json& args) {
  std::string name = args.is_object() && args.contains("LootBoxName") && args.at("LootBoxName").is_string()
                         ? args.at("LootBoxName").get<std::string>()
                         : "";
  auto box = data_.lootBoxes.find(name);
  if (box == data_.lootBoxes.end()) throw FunctionError("UnknownLootBox", "no loot box named " + name);
  const std::vector<LootBoxEntry>& entries = box->second.entries;
  std::int64_t today = UtcDay(Now());
  std::int64_t now = Now();
  int drawn = -1;
  storage_->Transact([&](StorageTx& tx) {
    drawn = -1;
    if (!SpinAvailable(LoadPlayer(tx, playerId), today)) return;
    auto winnable = [&](const LootBoxEntry& e) {
      const CatalogItem* item = data_.FindItem(e.itemId);
      return e.weight > 0 && item && (item->stackable || !tx.FindItemOfPlayer(playerId, e.itemId));
    };
    std::string kept;
    if (auto v = tx.GetPlayerData(playerId, {kLootBoxDrawKey}); v.count(kLootBoxDrawKey)) kept = v[kLootBoxDrawKey];
    for (std::size_t i = 0; i < entries.size() && !kept.empty(); ++i)
      if (entries[i].itemId == kept && winnable(entries[i])) {
        drawn = static_cast<int>(i);
        return;
      }
    std::int64_t total = 0;
    for (const auto& e : entries)
      if (winnable(e)) total += e.weight;
    if (total <= 0) return;
    // 8 random bytes, reduced to 0..total-1 (the bias is below 2^-40 for any real box).
    std::uint64_t r = std::stoull(RandomHex(8), nullptr, 16) % static_cast<std::uint64_t>(total);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!winnable(entries[i])) continue;
      if (r < static_cast<std::uint64_t>(entries[i].weight)) {
        drawn = static_cast<int>(i);
        break;
      }
      r -= static_cast<std::uint64_t>(entries[i].weight);
    }
    tx.PutPlayerData(playerId, kLootBoxDrawKey, entries[static_cast<std::size_t>(drawn)].itemId, now);
  });
  if (drawn < 0) return nullptr;
  std::string text = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) text += ";";
    text += "['" + entries[i].itemId + "'," + (static_cast<int>(i) == drawn ? "1" : "0") + "]";
  }
  return text + "]";
}

Json BackendService::RunGrantItem(const std::string& playerId, const Json& args) {
  std::string itemId = args.is_object() && args.contains("item") && args.at("item").is_string()
                           ? args.at("item").get<std::string>()
                           : "";
  const LootBox& box = data_.lootBoxes.at(kMainLootBox);
  bool inBox = std::any_of(box.entries.begin(), box.entries.end(),
                           [&](const LootBoxEntry& e) { return e.itemId == itemId && e.weight > 0; });
  if (!inBox) throw FunctionError("ItemNotInLootBox", "the loot box cannot give " + itemId);
  const CatalogItem& item = *data_.FindItem(itemId);
  std::int64_t today = UtcDay(Now());
  Json result;
  storage_->Transact([&](StorageTx& tx) {
    PlayerRow player = LoadPlayer(tx, playerId);
    if (!SpinAvailable(player, today)) throw FunctionError("NoSpinAvailable", "no loot-box spin is available");
    auto drawn = tx.GetPlayerData(playerId, {kLootBoxDrawKey});
    if (!drawn.count(kLootBoxDrawKey) || drawn[kLootBoxDrawKey] != itemId)
      throw FunctionError("ItemNotDrawn", itemId + " is not the prize drawn for this spin");
    if (!item.stackable && tx.FindItemOfPlayer(playerId, itemId)) {
      throw FunctionError("ItemAlreadyOwned", itemId + " is already owned; the spin is kept");
    }
    if (player.lastFreeSpinDay != today) {
      player.lastFreeSpinDay = today;
    } else {
      --player.lootBoxSpins;
    }
    tx.UpdatePlayer(player);
    tx.DeletePlayerData(playerId, kLootBoxDrawKey);
    result = {{"granted", GrantItem(tx, player, item, 1)}, {"itemId", itemId}};
  });
  LogEvent(LogLevel::Info, "lootbox_grant", {{"player", playerId}, {"item", itemId}});
  return result;
}

Json BackendService::RunGetBestRecords() {
  Json record = Json::object();
  for (const char* key : kRecordKeys) {
    record[key] = 1;
    record[std::string(key) + "_second"] = 1;
  }
  const std::string prefix = kPanelPrefix;
  storage_->Read([&](StorageTx& tx) {
    for (const auto& row : tx.ListBestRecords()) {
      if (row.measure.rfind(prefix, 0) != 0 || row.playerId.empty()) continue;
      std::string key = row.measure.substr(prefix.size());
      if (row.slot != 0) key += "_second";
      if (record.contains(key)) record[key] = std::max<std::int64_t>(1, row.value);
    }
  });
  return record;
}

}  // namespace zupi::backend
