#include "admin/AdminService.h"

#include <algorithm>

#include "DisplayName.h"
#include "ServiceError.h"
#include "Sha256.h"
#include "Text.h"
#include "admin/Bans.h"
#include "admin/ConsoleCells.h"
#include "admin/PasswordHash.h"
#include "admin/TitleDataRules.h"

namespace zupi::backend {
namespace {

constexpr std::size_t kMaxPasswordBytes = 1024;
constexpr std::int64_t kMaxGrant = 1'000'000'000;
constexpr const char* kCommandLine = "(command line)";

void CheckOperatorName(const std::string& name) {
  if (!IsIdentifier(name, 64)) ThrowInvalid("an operator name has 1 to 64 letters, digits, '-', '_', '.'");
}

// A LIKE pattern that matches `text` anywhere, with its own % and _ taken literally.
std::string ContainsPattern(const std::string& text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  return out + "%";
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

}  // namespace

void CheckReason(const std::string& reason) {
  if (TrimBlanks(reason).empty() || reason.size() > 500 || !IsValidUtf8(reason) || HasControlChars(reason)) {
    ThrowInvalid("a reason of 1 to 500 bytes of printable text is required");
  }
}

AdminService::AdminService(BackendService& service, AdminConfig config)
    : service_(service),
      config_(config),
      throttle_(config.maxFailedLogins, config.failedLoginWindowMs),
      decoyHash_(HashPassword(RandomHex(16), config.passwordIterations)) {}

void AdminService::Record(StorageTx& tx, const std::string& op, const std::string& action, const std::string& target,
                          const std::string& reason, const Json& detail) {
  tx.Query("INSERT INTO admin_audit (at, operator, action, target, reason, detail) VALUES (?, ?, ?, ?, ?, ?)",
           {service_.Now(), op, action, target, reason, detail.dump()});
}

void AdminService::RequirePlayer(StorageTx& tx, const std::string& playerId) {
  if (!tx.FindPlayer(playerId)) ThrowError(404, ErrorCode::AccountNotFound, "no player has that id");
}

// ---- operators --------------------------------------------------------------

void AdminService::AddOperator(const std::string& name, const std::string& password) {
  CheckOperatorName(name);
  if (password.empty() || password.size() > kMaxPasswordBytes) ThrowInvalid("a password has 1 to 1024 bytes");
  std::string hash = HashPassword(password, config_.passwordIterations);
  service_.GetStorage().Transact([&](StorageTx& tx) {
    tx.Query(
        "INSERT INTO operators (name, password_hash, created_at) VALUES (?, ?, ?) "
        "ON CONFLICT (name) DO UPDATE SET password_hash = excluded.password_hash",
        {name, hash, service_.Now()});
    tx.Query("DELETE FROM operator_tokens WHERE operator = ?", {name});
    Record(tx, kCommandLine, "operator-add", name, "", Json::object());
  });
}

bool AdminService::RemoveOperator(const std::string& name) {
  CheckOperatorName(name);
  bool existed = false;
  service_.GetStorage().Transact([&](StorageTx& tx) {
    existed = !tx.Query("SELECT name FROM operators WHERE name = ?", {name}).empty();
    if (!existed) return;
    tx.Query("DELETE FROM operator_tokens WHERE operator = ?", {name});
    tx.Query("DELETE FROM operators WHERE name = ?", {name});
    Record(tx, kCommandLine, "operator-remove", name, "", Json::object());
  });
  return existed;
}

void AdminService::RefuseThrottled(const std::string& name, const std::string& remoteAddress, std::int64_t now) {
  if (throttle_.Blocked("op:" + name, now) || throttle_.Blocked("addr:" + remoteAddress, now)) {
    if (config_.metrics) config_.metrics->CountRefusal(Refusal::ConsoleLoginThrottled);
    ThrowError(429, ErrorCode::RateLimited, "too many failed logins; wait a few minutes");
  }
}

Json AdminService::Login(const std::string& name, const std::string& password, const std::string& remoteAddress) {
  CheckOperatorName(name);
  if (password.size() > kMaxPasswordBytes) ThrowInvalid("a password has at most 1024 bytes");
  std::int64_t now = service_.Now();
  RefuseThrottled(name, remoteAddress, now);
  std::optional<std::string> stored;
  service_.GetStorage().Read([&](StorageTx& tx) {
    auto rows = tx.Query("SELECT password_hash FROM operators WHERE name = ?", {name});
    stored = rows.empty() ? std::nullopt : rows[0][0];
  });
  bool ok = VerifyPassword(password, stored.value_or(decoyHash_)) && stored.has_value();
  if (!ok) {
    throttle_.Failed("op:" + name, now);
    throttle_.Failed("addr:" + remoteAddress, now);
    service_.GetStorage().Transact([&](StorageTx& tx) {
      Record(tx, name, "login-refused", name, "", {{"remote", remoteAddress}});
    });
    ThrowError(401, ErrorCode::NotAuthenticated, "wrong operator name or password");
  }
  std::string token = RandomHex(32);
  std::int64_t expiresAt = now + config_.tokenLifetimeMs;
  service_.GetStorage().Transact([&](StorageTx& tx) {
    tx.Query("DELETE FROM operator_tokens WHERE expires_at <= ?", {now});
    tx.Query("INSERT INTO operator_tokens (token_hash, operator, expires_at) VALUES (?, ?, ?)",
             {Sha256Hex(token), name, expiresAt});
    Record(tx, name, "login", name, "", {{"remote", remoteAddress}});
  });
  return {{"token", token}, {"expiresAt", expiresAt}, {"operator", name}};
}

std::string AdminService::Authenticate(const std::string& token) {
  if (token.size() != 64 || !IsIdentifier(token, 64, "")) {
    ThrowError(401, ErrorCode::NotAuthenticated, "an operator token is required (Authorization: Bearer ...)");
  }
  std::vector<SqlRow> rows;
  service_.GetStorage().Read([&](StorageTx& tx) {
    rows = tx.Query(
        "SELECT t.operator, t.expires_at FROM operator_tokens t JOIN operators o ON o.name = t.operator "
        "WHERE t.token_hash = ?",
        {Sha256Hex(token)});
  });
  if (rows.empty() || ToInt(rows[0][1]) <= service_.Now()) {
    ThrowError(401, ErrorCode::NotAuthenticated, "the operator token is unknown or has expired; log in again");
  }
  return ToText(rows[0][0]);
}

void AdminService::Logout(const std::string& token) {
  std::string op = Authenticate(token);
  service_.GetStorage().Transact([&](StorageTx& tx) {
    tx.Query("DELETE FROM operator_tokens WHERE token_hash = ?", {Sha256Hex(token)});
    Record(tx, op, "logout", op, "", Json::object());
  });
}

// ---- players: reading -------------------------------------------------------

Json AdminService::SearchPlayers(const std::string& query) {
  std::string q = TrimBlanks(query);
  if (q.empty() || q.size() > 128 || !IsValidUtf8(q)) ThrowInvalid("q must hold 1 to 128 bytes of UTF-8");
  std::vector<SqlRow> rows;
  service_.GetStorage().Read([&](StorageTx& tx) {
    // A name matches anywhere and folded as uniqueness folds it; an id or a
    // device id only whole (a device id is a credential, kept as its hash).
    rows = tx.Query(
        "SELECT player_id, display_name, created_at FROM players "
        "WHERE player_id = ? OR device_hash = ? OR name_key LIKE ? ESCAPE '\\' ORDER BY created_at LIMIT 50",
        {Upper(q), Sha256Hex(q), ContainsPattern(DisplayNameSkeleton(q))});
  });
  Json players = Json::array();
  for (const auto& r : rows) {
    players.push_back({{"playerId", ToText(r[0])}, {"displayName", ToJson(r[1])}, {"createdAt", ToInt(r[2])}});
  }
  return {{"players", players}};
}

Json AdminService::PlayerDetail(const std::string& playerId) {
  Json answer;
  service_.GetStorage().Read([&](StorageTx& tx) {
    auto p = tx.FindPlayer(playerId);
    if (!p) ThrowError(404, ErrorCode::AccountNotFound, "no player has that id");
    Json profile = {
        {"playerId", p->playerId},         {"displayName", p->displayName ? Json(*p->displayName) : Json(nullptr)},
        {"avatarUrl", p->avatarUrl},       {"createdAt", p->createdAt},
        {"lootBoxSpins", p->lootBoxSpins}, {"banned", nullptr}};
    if (auto ban = FindBan(tx, playerId)) {
      profile["banned"] = {{"reason", ban->reason}, {"operator", ban->operatorName}, {"at", ban->at}};
    }
    Json stats = Json::object();
    for (const auto& r : tx.Query("SELECT name, value FROM statistics WHERE player_id = ?", {playerId})) {
      stats[ToText(r[0])] = ToInt(r[1]);
    }
    Json runs = Json::array();
    for (const auto& r : tx.Query("SELECT at, game_date, time_played, points, height, kills FROM run_reports "
                                  "WHERE player_id = ? ORDER BY at DESC LIMIT 50",
                                  {playerId})) {
      runs.push_back({{"at", ToInt(r[0])},
                      {"date", ToText(r[1])},
                      {"timePlayed", ToInt(r[2])},
                      {"points", ToInt(r[3])},
                      {"height", ToInt(r[4])},
                      {"kills", ToInt(r[5])}});
    }
    Json sessions = Json::array();
    for (const auto& r : tx.Query("SELECT expires_at FROM sessions WHERE player_id = ? AND expires_at > ? "
                                  "ORDER BY expires_at DESC LIMIT 50",
                                  {playerId, service_.Now()})) {
      sessions.push_back({{"expiresAt", ToInt(r[0])}});
    }
    Json events = Json::array();
    for (const auto& r : tx.Query(
             "SELECT name, body, at FROM player_events WHERE player_id = ? ORDER BY at DESC LIMIT 50", {playerId})) {
      events.push_back({{"name", ToText(r[0])}, {"body", ToText(r[1])}, {"at", ToInt(r[2])}});
    }
    answer = {{"profile", profile}, {"statistics", stats}, {"runs", runs}, {"sessions", sessions}, {"events", events}};
  });
  Json inventory = service_.ReadInventory(playerId);
  answer["balances"] = inventory["balances"];
  answer["items"] = inventory["items"];
  return answer;
}

Json AdminService::PlayerLedger(const std::string& playerId) {
  Json rows = Json::array();
  service_.GetStorage().Read([&](StorageTx& tx) {
    RequirePlayer(tx, playerId);
    rows = Json::array();
    for (const auto& r : tx.ListLedger(playerId)) {
      rows.push_back({{"currency", r.currency},
                      {"delta", r.delta},
                      {"balanceAfter", r.balanceAfter},
                      {"reason", r.reason},
                      {"detail", r.detail},
                      {"at", r.at}});
    }
  });
  return {{"ledger", rows}};
}

// ---- players: acting --------------------------------------------------------

Json AdminService::Grant(const std::string& op, const std::string& playerId, const std::string& currency,
                         std::int64_t amount, const std::string& reason) {
  CheckReason(reason);
  if (currency != kCurrencyDI) ThrowInvalid(std::string("currency must be ") + kCurrencyDI);
  if (amount < 1 || amount > kMaxGrant) ThrowInvalid("amount must lie in 1..1000000000");
  std::int64_t balance = 0;
  service_.GetStorage().Transact([&](StorageTx& tx) {
    RequirePlayer(tx, playerId);
    balance = service_.ChangeBalanceIn(tx, playerId, currency, amount, "grant", op + ": " + reason);
    Record(tx, op, "grant", playerId, reason, {{"currency", currency}, {"amount", amount}, {"balance", balance}});
  });
  return {{"currency", currency}, {"balance", balance}};
}

Json AdminService::RevokeItem(const std::string& op, const std::string& playerId, const std::string& instanceId,
                              const std::string& reason) {
  CheckReason(reason);
  service_.GetStorage().Transact([&](StorageTx& tx) {
    auto item = tx.FindItemInstance(instanceId);
    if (!item || item->playerId != playerId) ThrowError(404, ErrorCode::ItemNotFound, "the player holds no such item");
    tx.Query("DELETE FROM items WHERE instance_id = ? AND player_id = ?", {instanceId, playerId});
    Record(tx, op, "revoke-item", playerId, reason,
           {{"instanceId", instanceId},
            {"itemId", item->itemId},
            {"remainingUses", item->remainingUses ? Json(*item->remainingUses) : Json(nullptr)}});
  });
  return {{"revoked", instanceId}};
}

Json AdminService::Ban(const std::string& op, const std::string& playerId, const std::string& reason) {
  CheckReason(reason);
  std::int64_t sessionsEnded = 0;
  service_.GetStorage().Transact([&](StorageTx& tx) {
    RequirePlayer(tx, playerId);
    tx.Query(
        "INSERT INTO bans (player_id, reason, operator, at) VALUES (?, ?, ?, ?) ON CONFLICT (player_id) DO UPDATE "
        "SET reason = excluded.reason, operator = excluded.operator, at = excluded.at",
        {playerId, reason, op, service_.Now()});
    // The score leaves the board for good; the audit keeps it, should an
    // unban need it put back by hand.
    auto score =
        tx.Query("SELECT value FROM statistics WHERE player_id = ? AND name = ?", {playerId, kMainLeaderboard});
    tx.Query("DELETE FROM statistics WHERE player_id = ? AND name = ?", {playerId, kMainLeaderboard});
    sessionsEnded = ToInt(tx.Query("SELECT COUNT(*) FROM sessions WHERE player_id = ?", {playerId})[0][0]);
    tx.Query("DELETE FROM sessions WHERE player_id = ?", {playerId});
    Record(
        tx, op, "ban", playerId, reason,
        {{"sessionsEnded", sessionsEnded}, {"boardValue", score.empty() ? Json(nullptr) : Json(ToInt(score[0][0]))}});
  });
  service_.ForgetSessionsOf(playerId);
  service_.RemoveFromBoard(playerId);
  return {{"banned", true}, {"sessionsEnded", sessionsEnded}};
}

Json AdminService::Unban(const std::string& op, const std::string& playerId, const std::string& reason) {
  CheckReason(reason);
  service_.GetStorage().Transact([&](StorageTx& tx) {
    RequirePlayer(tx, playerId);
    if (!FindBan(tx, playerId)) ThrowInvalid("the account is not banned");
    tx.Query("DELETE FROM bans WHERE player_id = ?", {playerId});
    Record(tx, op, "unban", playerId, reason, Json::object());
  });
  return {{"banned", false}};
}

Json AdminService::Rename(const std::string& op, const std::string& playerId, const std::string& name,
                          const std::string& reason) {
  CheckReason(reason);
  std::optional<std::string> before;
  service_.GetStorage().Read([&](StorageTx& tx) {
    auto p = tx.FindPlayer(playerId);
    if (!p) ThrowError(404, ErrorCode::AccountNotFound, "no player has that id");
    before = p->displayName;
  });
  // The game's own rules decide the name (and refuse one another player
  // holds); the audit row follows in a transaction of its own.
  Json answer = service_.ChangeDisplayName(playerId, name);
  service_.GetStorage().Transact([&](StorageTx& tx) {
    Record(tx, op, "rename", playerId, reason,
           {{"from", before ? Json(*before) : Json(nullptr)}, {"to", answer["displayName"]}});
  });
  return answer;
}

// ---- title data --------------------------------------------------------------

namespace {
Json ParsedOrText(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  Json v = Json::parse(*text, nullptr, false);
  return v.is_discarded() ? Json(*text) : v;
}
}  // namespace

Json AdminService::TitleData() {
  Json values = Json::object();
  for (const auto& [key, text] : service_.Data().titleData) {
    values[key] = {{"value", ParsedOrText(text)}, {"source", "data"}};
  }
  Json changes = Json::array();
  service_.GetStorage().Read([&](StorageTx& tx) {
    for (const auto& r : tx.Query("SELECT data_key, value, changed_at FROM title_data_values")) {
      values[ToText(r[0])] = {{"value", ParsedOrText(r[1])}, {"source", "console"}, {"changedAt", ToInt(r[2])}};
    }
    changes = Json::array();
    for (const auto& r : tx.Query("SELECT change_id, data_key, value, previous, operator, reason, at "
                                  "FROM title_data_changes ORDER BY at DESC LIMIT 100")) {
      changes.push_back({{"changeId", ToText(r[0])},
                         {"key", ToText(r[1])},
                         {"value", ParsedOrText(r[2])},
                         {"previous", ParsedOrText(r[3])},
                         {"operator", ToText(r[4])},
                         {"reason", ToText(r[5])},
                         {"at", ToInt(r[6])}});
    }
  });
  Json fields = Json::array();
  for (const auto& f : InitialUserDataFields()) {
    Json field = {{"name", f.name}, {"type", f.type}};
    if (std::string_view(f.type) == "integer") field.update({{"min", f.min}, {"max", f.max}});
    fields.push_back(field);
  }
  return {{"values", values}, {"fields", {{"InitialUserData", fields}}}, {"changes", changes}};
}

// `value` none: back to the data folder's value.
void AdminService::WriteTitleData(StorageTx& tx, const std::string& op, const std::string& key,
                                  const std::optional<std::string>& value, const std::string& reason,
                                  const std::string& action) {
  auto before = tx.Query("SELECT value FROM title_data_values WHERE data_key = ?", {key});
  std::optional<std::string> previous = before.empty() ? std::nullopt : before[0][0];
  std::int64_t now = service_.Now();
  if (value) {
    tx.Query(
        "INSERT INTO title_data_values (data_key, value, changed_at) VALUES (?, ?, ?) "
        "ON CONFLICT (data_key) DO UPDATE SET value = excluded.value, changed_at = excluded.changed_at",
        {key, *value, now});
  } else {
    tx.Query("DELETE FROM title_data_values WHERE data_key = ?", {key});
  }
  std::string changeId = RandomHex(16);
  auto cell = [](const std::optional<std::string>& v) { return v ? SqlValue(*v) : SqlValue(); };
  tx.Query(
      "INSERT INTO title_data_changes (change_id, data_key, value, previous, operator, reason, at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {changeId, key, cell(value), cell(previous), op, reason, now});
  Record(tx, op, action, key, reason,
         {{"changeId", changeId}, {"value", ParsedOrText(value)}, {"previous", ParsedOrText(previous)}});
}

Json AdminService::SetTitleData(const std::string& op, const std::string& key, const Json& value,
                                const std::string& reason) {
  CheckReason(reason);
  if (!service_.Data().titleData.count(key)) ThrowInvalid("the title has no title-data key " + key.substr(0, 64));
  std::string text = CheckTitleDataValue(key, value);
  service_.GetStorage().Transact([&](StorageTx& tx) { WriteTitleData(tx, op, key, text, reason, "title-data"); });
  service_.TitleDataChanged();
  return {{"key", key}, {"value", ParsedOrText(text)}};
}

Json AdminService::RollbackTitleData(const std::string& op, const std::string& changeId, const std::string& reason) {
  CheckReason(reason);
  Json answer;
  service_.GetStorage().Transact([&](StorageTx& tx) {
    auto rows = tx.Query("SELECT data_key, previous FROM title_data_changes WHERE change_id = ?", {changeId});
    if (rows.empty()) ThrowError(404, ErrorCode::InvalidRequest, "no title-data change has that id");
    std::string key = ToText(rows[0][0]);
    WriteTitleData(tx, op, key, rows[0][1], reason, "title-data-rollback");
    answer = {{"key", key},
              {"value", rows[0][1] ? ParsedOrText(rows[0][1]) : ParsedOrText(service_.Data().titleData.at(key))}};
  });
  service_.TitleDataChanged();
  return answer;
}

std::int64_t AdminService::DatabaseBytes() {
  std::int64_t bytes = 0;
  service_.GetStorage().Read([&](StorageTx& tx) {
    auto rows = config_.postgres
                    ? tx.Query("SELECT pg_database_size(current_database())")
                    : tx.Query("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
    bytes = rows.empty() ? 0 : ToInt(rows[0][0]);
  });
  return bytes;
}

Json AdminService::Audit(const std::string& target, std::int64_t limit) {
  limit = std::clamp<std::int64_t>(limit, 1, 500);
  std::vector<SqlRow> rows;
  service_.GetStorage().Read([&](StorageTx& tx) {
    rows = target.empty() ? tx.Query(
                                "SELECT at, operator, action, target, reason, detail FROM admin_audit "
                                "ORDER BY at DESC LIMIT ?",
                                {limit})
                          : tx.Query(
                                "SELECT at, operator, action, target, reason, detail FROM admin_audit "
                                "WHERE target = ? OR operator = ? ORDER BY at DESC LIMIT ?",
                                {target, target, limit});
  });
  Json out = Json::array();
  for (const auto& r : rows) {
    out.push_back({{"at", ToInt(r[0])},
                   {"operator", ToText(r[1])},
                   {"action", ToText(r[2])},
                   {"target", ToText(r[3])},
                   {"reason", ToText(r[4])},
                   {"detail", Json::parse(ToText(r[5]), nullptr, false)}});
  }
  return {{"audit", out}};
}

}  // namespace zupi::backend
