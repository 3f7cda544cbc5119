// SqliteTx: the board and the statistics (statistics, best records, run
// reports, player events).
#include "SqliteTx.h"

namespace zupi::backend {

// Keeps the figures players are ranked by, together with the runs, reports, events and request
// answers they come from. The values are stored as given, without computing a ranking: apart from
// RaiseWorldHeight, which compares heights in SQL, deciding whether a new value is better is left
// to the caller. A run passes through OpenRun, FindOpenRun and CloseRun, and InsertRunReport does
// not close it. Reads of a single row answer none, or zero counts for an event day, when nothing
// is stored.
std::optional<StatisticRow> SqliteTx::GetStatistic(const std::string& id, const std::string& name) {
  static const char* sql = "SELECT value, seq FROM statistics WHERE player_id = ? AND name = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(name);
  if (!q.Step()) return std::nullopt;
  return StatisticRow{id, name, q.Int(0), q.Int(1)};
}

// Replaces value and seq together, even by a lower value. Since seq settles ties, a caller that
// keeps the old value should pass the old seq too.
void SqliteTx::PutStatistic(const StatisticRow& r) {
  static const char* sql =
      "INSERT INTO statistics (player_id, name, value, seq) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, seq = excluded.seq";
  auto q = s_.Prepare(sql);
  q.Bind(r.playerId).Bind(r.name).Bind(r.value).Bind(r.seq);
  q.Run();
}

void SqliteTx::ForEachStatistic(const std::string& name, const std::function<void(const StatisticRow&)>& visit) {
  static const char* sql = "SELECT player_id, value, seq FROM statistics WHERE name = ?";
  auto q = s_.Prepare(sql);
  // Each row is a temporary built for this call, in no promised order. An exception from the
  // visitor ends the walk.
  q.Bind(name);
  while (q.Step()) visit(StatisticRow{q.Text(0), name, q.Int(1), q.Int(2)});
}

std::vector<BestRecordRow> SqliteTx::ListBestRecords() {
  static const char* sql = "SELECT measure, slot, player_id, value FROM best_records";
  auto q = s_.Prepare(sql);
  std::vector<BestRecordRow> out;
  while (q.Step()) out.push_back({q.Text(0), int(q.Int(1)), q.Text(2), q.Int(3)});
  return out;
}

// A slot holds one record per measure, and writing it replaces the holder. To move the best down
// to second, read slot 0 before overwriting it.
void SqliteTx::PutBestRecord(const BestRecordRow& r) {
  static const char* sql =
      "INSERT INTO best_records (measure, slot, player_id, value) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (measure, slot) DO UPDATE SET player_id = excluded.player_id, "
      "value = excluded.value";
  auto q = s_.Prepare(sql);
  q.Bind(r.measure).Bind(r.slot).Bind(r.playerId).Bind(r.value);
  q.Run();
}

void SqliteTx::RaiseWorldHeight(const WorldHeightRow& r) {
  // The final WHERE applies only to the update. With 120 stored, another 120 changes nothing and
  // keeps the earlier reached_at, while 121 replaces both columns; a first height is inserted
  // whatever its value.
  static const char* sql =
      "INSERT INTO world_heights (player_id, world, height, reached_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (player_id, world) DO UPDATE SET height = excluded.height, reached_at = excluded.reached_at "
      "WHERE excluded.height > world_heights.height";
  auto q = s_.Prepare(sql);
  q.Bind(r.playerId).Bind(r.world).Bind(r.height).Bind(r.reachedAt);
  q.Run();
}

// Asks once per id, so the statement text does not depend on the list length; players without a
// height in that world are skipped.
std::vector<WorldHeightRow> SqliteTx::ListWorldHeights(std::int64_t world, const std::vector<std::string>& ids) {
  static const char* sql = "SELECT height, reached_at FROM world_heights WHERE player_id = ? AND world = ?";
  std::vector<WorldHeightRow> out;
  for (const std::string& id : ids) {
    auto q = s_.Prepare(sql);
    q.Bind(id).Bind(world);
    if (q.Step()) out.push_back({id, world, q.Int(0), q.Int(1)});
  }
  return out;
}

void SqliteTx::InsertRunReport(const RunReportRow& r) {
  static const char* sql =
      "INSERT INTO run_reports (player_id, at, game_date, time_played, kills, points, height) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)";
  auto q = s_.Prepare(sql);
  q.Bind(r.playerId).Bind(r.at).Bind(r.date).Bind(r.timePlayed).Bind(r.kills).Bind(r.points);
  q.Bind(r.height);
  q.Run();
}

// Does not touch the daily counts; those are kept through GetEventDay and PutEventDay.
void SqliteTx::InsertEvent(const std::string& id, const std::string& name, const std::string& body, std::int64_t at) {
  static const char* sql = "INSERT INTO player_events (player_id, name, body, at) VALUES (?, ?, ?, ?)";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(name).Bind(body).Bind(at);
  q.Run();
}

std::vector<SqlRow> SqliteTx::Query(const char* sql, const std::vector<SqlValue>& params) {
  auto q = s_.Prepare(sql);
  for (const auto& p : params) {
    // The variant is tested by type: integer, then text, and what remains is the empty
    // alternative, bound as NULL.
    if (auto n = std::get_if<std::int64_t>(&p))
      q.Bind(*n);
    else if (auto t = std::get_if<std::string>(&p))
      q.Bind(*t);
    else
      q.BindNull();
  }
  std::vector<SqlRow> rows;
  while (q.Step()) {
    SqlRow row;
    // Every cell is read as optional text, so a number 42 arrives as "42" and NULL as none.
    for (int c = 0; c < q.Columns(); ++c) row.push_back(q.OptText(c));
    rows.push_back(std::move(row));
  }
  return rows;
}

void SqliteTx::OpenRun(const std::string& id, const OpenRunRow& run, int keep) {
  // Comes before the pruning, so that opening the same run again neither drops another run nor
  // resets its start time and play clock.
  if (FindOpenRun(id, run.runId)) return;
  // Makes room first: with keep 3 and three runs open, the newest two stay, the oldest goes, and
  // the insert brings the count back to three. Pruning after the insert could drop the new run if
  // its start time were the oldest. Equal start times are settled by run_id.
  static const char* prune =
      "DELETE FROM started_runs WHERE player_id = ? AND run_id NOT IN (SELECT run_id FROM started_runs "
      "WHERE player_id = ? ORDER BY started_at DESC, run_id LIMIT ?)";
  auto p = s_.Prepare(prune);
  // The player id is bound twice, for the outer delete and the inner select. SQLite takes a
  // negative LIMIT as no limit, so keep 0 would prune nothing.
  p.Bind(id).Bind(id).Bind(std::int64_t{keep - 1});
  p.Run();
  static const char* insert =
      "INSERT INTO started_runs (player_id, run_id, started_at, play_clock_at_start) VALUES (?, ?, ?, ?)";
  auto q = s_.Prepare(insert);
  q.Bind(id).Bind(run.runId).Bind(run.startedAt).Bind(run.playClockAtStart);
  q.Run();
}

std::optional<OpenRunRow> SqliteTx::FindOpenRun(const std::string& id, const std::string& runId) {
  static const char* sql =
      "SELECT started_at, play_clock_at_start FROM started_runs WHERE player_id = ? AND run_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(runId);
  if (!q.Step()) return std::nullopt;
  return OpenRunRow{runId, q.Int(0), q.Int(1)};
}

// Afterwards FindOpenRun answers none for this run; closing one that is not open deletes nothing.
void SqliteTx::CloseRun(const std::string& id, const std::string& runId) {
  static const char* sql = "DELETE FROM started_runs WHERE player_id = ? AND run_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(runId);
  q.Run();
}

std::optional<std::string> SqliteTx::FindAppliedRequest(const std::string& id, const std::string& requestId) {
  static const char* sql = "SELECT answer FROM applied_requests WHERE player_id = ? AND request_id = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(requestId);
  if (!q.Step()) return std::nullopt;
  return q.Text(0);
}

// Belongs in the same transaction as the change it answers, so that neither is kept without the
// other.
void SqliteTx::InsertAppliedRequest(const std::string& id, const std::string& requestId, const std::string& answer,
                                    std::int64_t at) {
  static const char* sql = "INSERT INTO applied_requests (player_id, request_id, answer, at) VALUES (?, ?, ?, ?)";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(requestId).Bind(answer).Bind(at);
  q.Run();
}

EventDayRow SqliteTx::GetEventDay(const std::string& id, std::int64_t day) {
  static const char* sql = "SELECT events, bytes FROM event_days WHERE player_id = ? AND day = ?";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(day);
  if (!q.Step()) return {};
  return {q.Int(0), q.Int(1)};
}

// The counts are new totals, not additions: read with GetEventDay, add, then write back.
void SqliteTx::PutEventDay(const std::string& id, std::int64_t day, const EventDayRow& row) {
  // Yesterday's counts are of no further use: one row per player is kept.
  {
    static const char* drop = "DELETE FROM event_days WHERE player_id = ? AND day < ?";
    auto old = s_.Prepare(drop);
    old.Bind(id).Bind(day);
    old.Run();
  }
  static const char* sql =
      "INSERT INTO event_days (player_id, day, events, bytes) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (player_id, day) DO UPDATE SET events = excluded.events, bytes = excluded.bytes";
  auto q = s_.Prepare(sql);
  q.Bind(id).Bind(day).Bind(row.events).Bind(row.bytes);
  q.Run();
}

}  // namespace zupi::backend
