#include "Schema.h"

#include <algorithm>

#include "SqlText.h"

namespace zupi::backend {
namespace {

const Schema kServiceSchema = {
    .tables =
        {
            {"players",
             {{"player_id", "VARCHAR(32)"},
              {"device_hash", "VARCHAR(64)", kUnique},
              {"display_name", "VARCHAR(128)", kNullable},
              {"name_key", "VARCHAR(128)", kNullable | kUnique},
              {"avatar_url", "VARCHAR(512)", 0, "''"},
              {"created_at", "BIGINT"},
              {"last_report_at", "BIGINT"},
              {"di_credit", "BIGINT", 0, "0"},
              {"lootbox_spins", "BIGINT", 0, "0"},
              {"last_free_spin_day", "BIGINT", 0, "-1"},
              // The version of the fold that made name_key (see DisplayName.h).
              {"name_fold", "INTEGER", 0, "1", nullptr, 3}},
             {"player_id"}},
            {"sessions",
             {{"token_hash", "VARCHAR(64)"}, {"player_id", "VARCHAR(32)"}, {"expires_at", "BIGINT"}},
             {"token_hash"}},
            {"balances",
             {{"player_id", "VARCHAR(32)"},
              {"currency", "VARCHAR(8)"},
              {"amount", "BIGINT", 0, nullptr, "amount >= 0"}},
             {"player_id", "currency"}},
            {"debts",
             {{"player_id", "VARCHAR(32)"}, {"currency", "VARCHAR(8)"}, {"amount", "BIGINT", 0, nullptr, "amount > 0"}},
             {"player_id", "currency"}},
            // A player's ledger is read in the order it was written. SQLite
            // numbers every row by itself (its rowid), in that order; in
            // PostgreSQL the order needs a column of its own.
            {"ledger",
             {{"id", "BIGSERIAL", kPostgresOnly},
              {"player_id", "VARCHAR(32)"},
              {"currency", "VARCHAR(8)"},
              {"delta", "BIGINT"},
              {"balance_after", "BIGINT"},
              {"reason", "VARCHAR(32)"},
              {"detail", "TEXT"},
              {"at", "BIGINT"}},
             {"id"}},
            {"items",
             {{"instance_id", "VARCHAR(32)"},
              {"player_id", "VARCHAR(32)"},
              {"item_id", "VARCHAR(128)"},
              {"item_class", "VARCHAR(128)"},
              {"remaining_uses", "BIGINT", kNullable},
              {"granted_at", "BIGINT"}},
             {"instance_id"}},
            {"purchases",
             {{"player_id", "VARCHAR(32)"}, {"request_id", "VARCHAR(64)"}, {"answer", "TEXT"}, {"at", "BIGINT"}},
             {"player_id", "request_id"}},
            {"player_data",
             {{"player_id", "VARCHAR(32)"},
              {"data_key", "VARCHAR(64)"},
              {"data_value", "TEXT"},
              {"updated_at", "BIGINT"}},
             {"player_id", "data_key"}},
            {"statistics",
             {{"player_id", "VARCHAR(32)"}, {"name", "VARCHAR(64)"}, {"value", "BIGINT"}, {"seq", "BIGINT"}},
             {"player_id", "name"}},
            {"best_records",
             {{"measure", "VARCHAR(64)"}, {"slot", "INTEGER"}, {"player_id", "VARCHAR(32)"}, {"value", "BIGINT"}},
             {"measure", "slot"}},
            {"run_reports",
             {{"player_id", "VARCHAR(32)"},
              {"at", "BIGINT"},
              {"game_date", "VARCHAR(16)"},
              {"time_played", "BIGINT"},
              {"kills", "BIGINT"},
              {"points", "BIGINT"},
              {"height", "BIGINT"}},
             {}},
            {"player_events",
             {{"player_id", "VARCHAR(32)"}, {"name", "VARCHAR(128)"}, {"body", "TEXT"}, {"at", "BIGINT"}},
             {}},
            {"ad_activity",
             {{"player_id", "VARCHAR(32)"},
              {"placement_id", "VARCHAR(64)"},
              {"reward_id", "VARCHAR(64)"},
              {"activity", "VARCHAR(16)"},
              {"at", "BIGINT"}},
             {}},
            {"ad_views",
             {{"player_id", "VARCHAR(32)"}, {"placement_id", "VARCHAR(64)"}, {"day", "BIGINT"}, {"used", "BIGINT"}},
             {"player_id", "placement_id", "day"}},
            // The operators' console: its accounts, their bearer tokens (kept
            // as hashes, like the players' sessions), the bans it sets and the
            // audit of everything it does.
            {"operators",
             {{"name", "VARCHAR(64)"}, {"password_hash", "VARCHAR(256)"}, {"created_at", "BIGINT"}},
             {"name"},
             4},
            {"operator_tokens",
             {{"token_hash", "VARCHAR(64)"}, {"operator", "VARCHAR(64)"}, {"expires_at", "BIGINT"}},
             {"token_hash"},
             4},
            {"bans",
             {{"player_id", "VARCHAR(32)"}, {"reason", "TEXT"}, {"operator", "VARCHAR(64)"}, {"at", "BIGINT"}},
             {"player_id"},
             4},
            {"admin_audit",
             {{"id", "BIGSERIAL", kPostgresOnly},
              {"at", "BIGINT"},
              {"operator", "VARCHAR(64)"},
              {"action", "VARCHAR(64)"},
              {"target", "VARCHAR(128)"},
              {"reason", "TEXT"},
              {"detail", "TEXT"}},
             {"id"},
             4},
            // The one run a player's game had open, before each game kept its
            // own (started_runs); no longer written.
            {"open_runs",
             {{"player_id", "VARCHAR(32)"}, {"run_id", "VARCHAR(32)"}, {"started_at", "BIGINT"}},
             {"player_id"},
             5},
            // What a player stored as events on one UTC day, for the daily caps.
            {"event_days",
             {{"player_id", "VARCHAR(32)"}, {"day", "BIGINT"}, {"events", "BIGINT"}, {"bytes", "BIGINT"}},
             {"player_id", "day"},
             5},
            // Title data as the console changed it (over the data folder's),
            // and every change with its author and the value before, so that
            // any change can be rolled back.
            {"title_data_values",
             {{"data_key", "VARCHAR(64)"}, {"value", "TEXT"}, {"changed_at", "BIGINT"}},
             {"data_key"},
             6},
            {"title_data_changes",
             {{"change_id", "VARCHAR(32)"},
              {"data_key", "VARCHAR(64)"},
              {"value", "TEXT", kNullable},
              {"previous", "TEXT", kNullable},
              {"operator", "VARCHAR(64)"},
              {"reason", "TEXT"},
              {"at", "BIGINT"}},
             {"change_id"},
             6},
            // Diamantito prices the console set over the catalog's, and every
            // change with its author and the price before it.
            {"catalog_prices",
             {{"item_id", "VARCHAR(128)"}, {"currency", "VARCHAR(8)"}, {"price", "BIGINT"}, {"changed_at", "BIGINT"}},
             {"item_id", "currency"},
             7},
            {"catalog_price_changes",
             {{"change_id", "VARCHAR(32)"},
              {"item_id", "VARCHAR(128)"},
              {"currency", "VARCHAR(8)"},
              {"price", "BIGINT"},
              {"previous", "BIGINT"},
              {"operator", "VARCHAR(64)"},
              {"reason", "TEXT"},
              {"at", "BIGINT"}},
             {"change_id"},
             7},
            // The newest run reports the service refused (RefusedReports.h).
            {"refused_reports",
             {{"report_id", "VARCHAR(32)"},
              {"player_id", "VARCHAR(32)"},
              {"at", "BIGINT"},
              {"error", "VARCHAR(64)"},
              {"message", "TEXT"},
              {"report", "TEXT"}},
             {"report_id"},
             7},
            // Runs a player's games opened and have not reported: one per
            // game, so that two devices on one account each report their own.
            // play_clock_at_start is the player's play clock (last_report_at)
            // when the run opened: its play begins at the later of that and
            // its start.
            {"started_runs",
             {{"player_id", "VARCHAR(32)"},
              {"run_id", "VARCHAR(64)"},
              {"started_at", "BIGINT"},
              {"play_clock_at_start", "BIGINT"}},
             {"player_id", "run_id"},
             8},
            // The answers of balance changes and of run reports sent with a
            // request id, kept so that a request sent again is applied once.
            {"applied_requests",
             {{"player_id", "VARCHAR(32)"}, {"request_id", "VARCHAR(80)"}, {"answer", "TEXT"}, {"at", "BIGINT"}},
             {"player_id", "request_id"},
             8},
            // Each player's best height per endless world, of runs the board
            // took: the board's top players' marks in the climb.
            {"world_heights",
             {{"player_id", "VARCHAR(32)"}, {"world", "INTEGER"}, {"height", "BIGINT"}, {"reached_at", "BIGINT"}},
             {"player_id", "world"},
             9},
        },
    .indexes =
        {
            {"sessions_expiry", "sessions", "expires_at"},
            {"ledger_player", "ledger", "player_id, at"},
            {"items_player", "items", "player_id, item_id"},
            {"run_reports_player", "run_reports", "player_id, at"},
            {"ad_activity_by_player", "ad_activity", "player_id, placement_id"},
            // The statistic scans of the board's rebuild and of the best
            // records, which several processes run on a shared database.
            // SQLite files were never given it: there the scans read the
            // table, which is small beside PostgreSQL's.
            {"statistics_by_name", "statistics", "name", kPostgresOnly, 2},
            // The service looks for keys an older fold made every time it starts.
            {"players_by_name_fold", "players", "name_fold", 0, 3},
            {"operator_tokens_expiry", "operator_tokens", "expires_at", 0, 4},
            {"admin_audit_at", "admin_audit", "at", 0, 4},
            {"admin_audit_target", "admin_audit", "target, at", 0, 4},
            {"title_data_changes_at", "title_data_changes", "data_key, at", 0, 6},
            {"catalog_price_changes_at", "catalog_price_changes", "at", 0, 7},
            // The console's lists by date: refused and suspicious reports, ad views per day.
            {"refused_reports_at", "refused_reports", "at", 0, 7},
            {"run_reports_at", "run_reports", "at", 0, 7},
            {"ad_views_day", "ad_views", "day", 0, 7},
            {"ad_activity_at", "ad_activity", "at", 0, 7},
            // Opening a run drops the player's oldest ones beyond the few a player may have open.
            {"started_runs_at", "started_runs", "player_id, started_at", 0, 8},
            // The console's session ends and a ban ends a player's sessions.
            {"sessions_player", "sessions", "player_id", 0, 4},
        },
    .sequences =
        {
            // The order of statistic changes, shared by every process on the
            // database (the board's tie rule). SQLite has one writing process,
            // which counts them itself.
            {"statistic_seq", 2},
        },
};

enum class Dialect { Sqlite, Postgres };

bool In(unsigned flags, Dialect d) { return d == Dialect::Postgres || (flags & kPostgresOnly) == 0; }

int ColumnSince(const SchemaTable& t, const SchemaColumn& c) { return c.since ? c.since : t.since; }

std::vector<const char*> KeyIn(const SchemaTable& t, Dialect d) {
  std::vector<const char*> key;
  for (const char* name : t.key) {
    auto c = std::find_if(t.columns.begin(), t.columns.end(),
                          [&](const SchemaColumn& col) { return std::string_view(col.name) == name; });
    if (c != t.columns.end() && In(c->flags, d)) key.push_back(name);
  }
  return key;
}

// A key of one column is written on the column, as the schema first shipped.
// PostgreSQL makes such a column NOT NULL; SQLite does not refuse NULL there,
// and the service never writes one.
std::string ColumnSql(const SchemaColumn& c, bool soleKey) {
  std::string text = Sql({c.name, " ", c.type});
  if (soleKey) text += " PRIMARY KEY";
  if (!soleKey && (c.flags & kNullable) == 0) text += " NOT NULL";
  if (c.flags & kUnique) text += " UNIQUE";
  if (c.defaultValue) text += Sql({" DEFAULT ", c.defaultValue});
  if (c.check) text += Sql({" CHECK (", c.check, ")"});
  return text;
}

std::string JoinNames(const std::vector<const char*>& names) {
  std::string text;
  for (const char* n : names) text += Sql({text.empty() ? "" : ", ", n});
  return text;
}

// The table with the columns it had when `version` made it.
std::string CreateTableSql(const SchemaTable& t, Dialect d, int version, const char* ifMissing) {
  std::vector<const char*> key = KeyIn(t, d);
  std::vector<std::string> lines;
  for (const auto& c : t.columns) {
    if (!In(c.flags, d) || ColumnSince(t, c) > version) continue;
    bool soleKey = key.size() == 1 && std::string_view(key[0]) == c.name;
    lines.push_back(ColumnSql(c, soleKey));
  }
  if (key.size() > 1) lines.push_back(Sql({"PRIMARY KEY (", JoinNames(key), ")"}));
  std::string text = Sql({"CREATE TABLE ", ifMissing, t.name, " (\n"});
  for (std::size_t i = 0; i < lines.size(); ++i) text += Sql({"  ", lines[i], i + 1 < lines.size() ? ",\n" : "\n"});
  text += ");\n";
  return text;
}

std::string CreateIndexSql(const SchemaIndex& i, const char* ifMissing) {
  return Sql({"CREATE INDEX ", ifMissing, i.name, " ON ", i.table, " (", i.columns, ");\n"});
}

const SchemaTable* FindTable(const Schema& schema, std::string_view name) {
  for (const auto& t : schema.tables) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// The tables `version` makes, each followed by the indexes it makes on them.
std::string NewTablesSql(const Schema& schema, int version) {
  std::string text;
  for (const auto& t : schema.tables) {
    if (t.since != version) continue;
    text += CreateTableSql(t, Dialect::Postgres, version, "");
    for (const auto& i : schema.indexes) {
      if (i.since == version && std::string_view(i.table) == t.name) text += CreateIndexSql(i, "");
    }
  }
  return text;
}

// What `version` adds to the tables earlier migrations made.
std::string OlderTablesSql(const Schema& schema, int version) {
  std::string text;
  for (const auto& t : schema.tables) {
    for (const auto& c : t.columns) {
      if (t.since < version && c.since == version) {
        text += Sql({"ALTER TABLE ", t.name, " ADD COLUMN ", ColumnSql(c, false), ";\n"});
      }
    }
  }
  for (const auto& i : schema.indexes) {
    const SchemaTable* t = FindTable(schema, i.table);
    if (i.since == version && t && t->since < version) text += CreateIndexSql(i, "");
  }
  return text;
}

}  // namespace

const Schema& ServiceSchema() { return kServiceSchema; }

std::string SqliteSchemaSql(const Schema& schema) {
  const char* ifMissing = "IF NOT EXISTS ";
  std::string text;
  for (const auto& t : schema.tables) {
    text += CreateTableSql(t, Dialect::Sqlite, LatestPostgresMigration(schema), ifMissing);
    for (const auto& i : schema.indexes) {
      if (In(i.flags, Dialect::Sqlite) && std::string_view(i.table) == t.name) text += CreateIndexSql(i, ifMissing);
    }
  }
  return text;
}

std::string PostgresMigrationSql(const Schema& schema, int version) {
  std::string text = NewTablesSql(schema, version);
  for (const auto& s : schema.sequences) {
    if (s.since == version) text += Sql({"CREATE SEQUENCE ", s.name, ";\n"});
  }
  text += OlderTablesSql(schema, version);
  return text;
}

int LatestPostgresMigration(const Schema& schema) {
  int latest = 0;
  for (const auto& t : schema.tables) {
    latest = std::max(latest, t.since);
    for (const auto& c : t.columns) latest = std::max(latest, c.since);
  }
  for (const auto& i : schema.indexes) latest = std::max(latest, i.since);
  for (const auto& s : schema.sequences) latest = std::max(latest, s.since);
  return latest;
}

}  // namespace zupi::backend
