// The operators' console: its API over its own listener (auth, CSRF guard,
// each action and its audit row, a ban's reach into the players' side), the
// password hashes and the failed-login throttle.
#include <httplib.h>

#include "BackendTestSupport.h"
#include "RefusedReports.h"
#include "ServiceError.h"
#include "admin/AdminServer.h"
#include "admin/AdminService.h"
#include "admin/LoginThrottle.h"
#include "admin/PasswordHash.h"

namespace zupi::backend::testing {
namespace {

using nlohmann::json;

// Status 0 means no HTTP answer came. A body that is not JSON becomes a discarded value instead of
// throwing.
struct Answer {
  int status = 0;
  json body;
};

// Runs an AdminService over the harness's own BackendService and serves it on a port of its own.
// Tests act as a player through h_ and as an operator through Send, so an action on one side can
// be checked from the other; some read admin_ directly, past HTTP.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdminConfig config;
    // A low count keeps each password hash cheap, as the tests log in often.
    config.passwordIterations = 1000;
    // One hour; the token test advances the clock by this same amount to reach the expiry.
    config.tokenLifetimeMs = 3600'000;
    admin_ = std::make_unique<AdminService>(h_.Service(), config);
    // This leaves an "operator-add" audit row about "ops", which the first test counts.
    admin_->AddOperator("ops", "correct horse");
    server_ = std::make_unique<AdminServer>(*admin_, AdminServerOptions{});
    port_ = server_->Start();
    http_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
  }

  // Sends token_ as the bearer token once it is set, on login requests too. A POST without a body
  // sends "{}", and a GET ignores `body`.
  Answer Send(const std::string& method, const std::string& path, const json& body = nullptr,
              httplib::Headers headers = {}) {
    if (!token_.empty()) headers.emplace("Authorization", "Bearer " + token_);
    auto res = method == "GET"
                   ? http_->Get(path.c_str(), headers)
                   : http_->Post(path.c_str(), headers, body.is_null() ? "{}" : body.dump(), "application/json");
    if (!res) return {};
    return {res->status, json::parse(res->body, nullptr, false)};
  }
  // Leaves token_ alone, so a test can try a login without losing the token it holds.
  Answer LogIn(const std::string& name, const std::string& password) {
    return Send("POST", "/admin/v1/login", {{"name", name}, {"password", password}});
  }
  // A failing ASSERT here returns from this helper, not from the test that called it; token_ then
  // keeps its old value.
  void LogInAsOps() {
    auto a = LogIn("ops", "correct horse");
    ASSERT_EQ(a.status, 200) << a.body;
    token_ = a.body["token"];
  }
  // The actions of the audit rows about `target`, sorted (rows of one
  // millisecond come in no particular order).
  json AuditActions(const std::string& target) {
    std::vector<std::string> actions;
    json audit = admin_->Audit(target, 100);
    for (const auto& row : audit["audit"]) actions.push_back(row["action"]);
    // The expected lists in the tests must therefore be in alphabetical order, with an action
    // repeated as often as it happened.
    std::sort(actions.begin(), actions.end());
    return actions;
  }

  // Members are destroyed in reverse order: client, server, service, then harness. Each goes
  // before the one it was built on, so keep h_ first.
  BackendHarness h_{Transport::Http};
  std::unique_ptr<AdminService> admin_;
  std::unique_ptr<AdminServer> server_;
  std::unique_ptr<httplib::Client> http_;
  int port_ = 0;
  std::string token_;
};

// Takes the token through its states: none, a player's, valid, expired, and valid until its
// operator is removed. token_ is still empty for the first checks, so Send adds no header.
TEST_F(ConsoleTest, EveryRouteNeedsAValidUnexpiredTokenAndTheRightPassword) {
  Player p = h_.Login("device-auth");
  for (std::string path :
       {std::string("/admin/v1/players?q=x"), "/admin/v1/players/" + p.id, std::string("/admin/v1/audit")}) {
    EXPECT_EQ(Send("GET", path).status, 401) << path;
  }
  EXPECT_EQ(
      Send("POST", "/admin/v1/players/" + p.id + "/grant", {{"currency", "DI"}, {"amount", 5}, {"reason", "x"}}).status,
      401);
  EXPECT_EQ(LogIn("ops", "wrong").status, 401);
  EXPECT_EQ(LogIn("nobody", "correct horse").status, 401) << "an unknown name answers as a wrong password";
  // A player's session token is no operator token.
  token_ = p.login["sessionToken"];
  EXPECT_EQ(Send("GET", "/admin/v1/audit").status, 401);

  LogInAsOps();
  EXPECT_EQ(Send("GET", "/admin/v1/audit").status, 200);
  // Exactly the lifetime: a token is already refused when its age equals tokenLifetimeMs, not just
  // beyond it.
  h_.Advance(3600'000);
  auto expired = Send("GET", "/admin/v1/audit");
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.body["error"]["name"], "NotAuthenticated");

  LogInAsOps();
  admin_->RemoveOperator("ops");
  EXPECT_EQ(Send("GET", "/admin/v1/audit").status, 401) << "removing an operator ends their tokens";
  // Two logins from LogInAsOps, one refusal for "wrong", the add from SetUp and the removal. The
  // try as "nobody" is not filed under "ops", and requests refused for their token add no row.
  EXPECT_EQ(AuditActions("ops"), json({"login", "login", "login-refused", "operator-add", "operator-remove"}));
}

TEST_F(ConsoleTest, TheDatabaseSizeIsItsPages) {
  std::int64_t before = admin_->DatabaseBytes();
  EXPECT_GT(before, 0);
  // One new account may fit into pages the database already has, so many are made before the sizes
  // are compared.
  for (int i = 0; i < 200; ++i) h_.Login("device-size-" + std::to_string(i));
  EXPECT_GT(admin_->DatabaseBytes(), before);
}

// First shows what is refused, then makes two changes (150 to 300 to 600) and undoes them one at a
// time. The final counts of changes and audit rows also prove that the refused requests left
// nothing behind.
TEST_F(ConsoleTest, TitleDataIsCheckedFieldByFieldKeptWithItsAuthorAndRolledBack) {
  LogInAsOps();
  json record = Send("GET", "/admin/v1/title-data").body["values"]["InitialUserData"]["value"];
  ASSERT_EQ(record["initialDiamantitos"], 150) << "the data folder's value";
  auto put = [&](const json& value, const std::string& reason = "tuning") {
    return Send("POST", "/admin/v1/title-data", {{"key", "InitialUserData"}, {"value", value}, {"reason", reason}});
  };
  struct Bad {
    const char* field;
    json value;
  };
  // Wrong sign, wrong type, out of range, malformed or unknown: each case changes one field of a
  // valid record, so the 400 can come only from that field, and the message must name it.
  for (const Bad& bad : {Bad{"initialDiamantitos", -1}, Bad{"initialDiamantitos", "150"}, Bad{"min_EnemiesProb", 101},
                         Bad{"showTutorial", 1}, Bad{"minVersion", "1.0"}, Bad{"min_DiamantitosTimeBetween", 61},
                         Bad{"unknownField", 1}}) {
    json v = record;
    v[bad.field] = bad.value;
    auto a = put(v);
    EXPECT_EQ(a.status, 400) << bad.field << " " << bad.value;
    EXPECT_NE(a.body["error"]["message"].get<std::string>().find(bad.field), std::string::npos) << a.body;
  }
  // A record must be complete: a field left out is refused, not filled in with a default.
  json missing = record;
  missing.erase("showOnLanding");
  EXPECT_EQ(put(missing).status, 400);
  EXPECT_EQ(Send("POST", "/admin/v1/title-data", {{"key", "NoSuchKey"}, {"value", 1}, {"reason", "x"}}).status, 400);
  EXPECT_EQ(put(record, "").status, 400) << "a reason is required";

  // Two changes in a row, so that the second has a stored value as its `previous` and the first
  // has none.
  json richer = record;
  richer["initialDiamantitos"] = 300;
  ASSERT_EQ(put(richer, "launch week").status, 200);
  json doubled = richer;
  doubled["initialDiamantitos"] = 600;
  ASSERT_EQ(put(doubled, "typo").status, 200);
  // The players' side reads what the console set.
  auto seen = [&] {
    return json::parse(h_.Service().ReadTitleData({"InitialUserData"})["data"]["InitialUserData"].get<std::string>());
  };
  EXPECT_EQ(seen()["initialDiamantitos"], 600);

  json view = Send("GET", "/admin/v1/title-data").body;
  // Only the two accepted changes are listed.
  ASSERT_EQ(view["changes"].size(), 2u);
  json last;
  // Looked up by value, not by position, since both changes may carry the same millisecond.
  for (const auto& c : view["changes"]) {
    if (c["value"]["initialDiamantitos"] == 600) last = c;
  }
  EXPECT_EQ(last["operator"], "ops");
  EXPECT_EQ(last["reason"], "typo");
  EXPECT_EQ(last["previous"]["initialDiamantitos"], 300);
  // A rollback restores the `previous` of the change it names: 600 goes back to 300.
  ASSERT_EQ(
      Send("POST", "/admin/v1/title-data/rollback", {{"changeId", last["changeId"]}, {"reason", "undo typo"}}).status,
      200);
  EXPECT_EQ(seen()["initialDiamantitos"], 300);
  // Rolling back the first change puts the data folder's value back.
  json first;
  // The first change replaced the data folder's value, not a stored one, so its `previous` is
  // null.
  for (const auto& c : view["changes"]) {
    if (c["previous"].is_null()) first = c;
  }
  ASSERT_EQ(
      Send("POST", "/admin/v1/title-data/rollback", {{"changeId", first["changeId"]}, {"reason", "undo all"}}).status,
      200);
  EXPECT_EQ(seen()["initialDiamantitos"], 150);
  // After that rollback the value is not merely 150 again: its source is the data folder, so no
  // stored value stands over it.
  EXPECT_EQ(Send("GET", "/admin/v1/title-data").body["values"]["InitialUserData"]["source"], "data");
  EXPECT_EQ(Send("POST", "/admin/v1/title-data/rollback", {{"changeId", "0123"}, {"reason", "x"}}).status, 404);
  EXPECT_EQ(AuditActions("InitialUserData"),
            json({"title-data", "title-data", "title-data-rollback", "title-data-rollback"}));
}

// Follows one price, 20 to 30 and back, as seen by the console, a player and a second
// BackendService. The service that took the change asks the new price at once; the other may go on
// with the old one until catalogPriceRefreshMs has passed.
TEST_F(ConsoleTest, ACatalogPriceIsCheckedAuditedAndAskedByPurchasesEverywhereWithinTheBound) {
  // Another process over the same database: nothing shared in memory.
  std::shared_ptr<Storage> shared(&h_.Service().GetStorage(), [](Storage*) {});
  // The second service takes the harness's clock, so one Advance moves time for both. The no-op
  // deleter above leaves the storage to the harness, which still owns it when `other` is gone.
  ServiceConfig otherConfig;
  otherConfig.clock = h_.Service().Config().clock;
  BackendService other(shared, h_.Service().Data(), otherConfig);
  auto otherPrice = [&] {
    json catalog = other.ReadCatalog();
    for (const auto& item : catalog["items"]) {
      if (item["itemId"] == "Alubia") return item["prices"]["DI"].get<std::int64_t>();
    }
    // An item that is not listed gives -1, which fails the comparisons. The cast is needed because
    // both returns of the lambda must have the same type.
    return std::int64_t(-1);
  };
  ASSERT_EQ(otherPrice(), 20);
  Player p = h_.Login("device-price");
  LogInAsOps();
  auto row = [&](const std::string& itemId) {
    json catalog = Send("GET", "/admin/v1/catalog").body;
    for (const auto& item : catalog["items"]) {
      if (item["itemId"] == itemId) return item;
    }
    // A null json when the item is not listed, so a later field comparison fails instead of
    // matching.
    return json();
  };
  json alubia = row("Alubia");
  EXPECT_EQ(alubia["catalogPrice"], 20);
  EXPECT_EQ(alubia["price"], 20);
  EXPECT_EQ(alubia["source"], "data");
  auto set = [&](const json& body) { return Send("POST", "/admin/v1/catalog/price", body); };
  // A zero price, one too high, one sent as text and one without a reason: each is a 400, while an
  // unknown item below is a 404.
  for (const json& bad : {json{{"itemId", "Alubia"}, {"price", 0}, {"reason", "x"}},
                          json{{"itemId", "Alubia"}, {"price", 1'000'001}, {"reason", "x"}},
                          json{{"itemId", "Alubia"}, {"price", "30"}, {"reason", "x"}},
                          json{{"itemId", "Alubia"}, {"price", 30}, {"reason", ""}}}) {
    EXPECT_EQ(set(bad).status, 400) << bad;
  }
  EXPECT_EQ(set({{"itemId", "NoSuchGood"}, {"price", 30}, {"reason", "x"}}).status, 404);
  EXPECT_EQ(otherPrice(), 20) << "a refusal changed nothing";

  auto raised = set({{"itemId", "Alubia"}, {"price", 30}, {"reason", "launch week"}});
  ASSERT_EQ(raised.status, 200) << raised.body;
  EXPECT_EQ(raised.body["previous"], 20);
  // The buyer states the price it expects to pay. Each call needs a new request id, because a
  // repeated one is answered with the first purchase instead of buying again.
  auto buy = [&](std::int64_t price, const std::string& request) {
    return p.Call("purchase", {{"itemId", "Alubia"}, {"currency", "DI"}, {"price", price}, {"requestId", request}});
  };
  // The old price of 20 is refused rather than charged as 30, so nobody pays a price they were not
  // shown.
  EXPECT_EQ(buy(20, "r1").error.name, "WrongPrice") << "this process asks the new price at once";
  std::int64_t before = p.Balance();
  ASSERT_TRUE(buy(30, "r2").ok);
  EXPECT_EQ(p.Balance(), before - 30);
  json catalog = p.Call("catalog").data;
  for (const auto& item : catalog["items"]) {
    if (item["itemId"] == "Alubia") {
      EXPECT_EQ(item["prices"]["DI"], 30) << "the players' catalog says so";
    }
  }
  EXPECT_EQ(otherPrice(), 20) << "another process within the bound";
  // Advancing by exactly the refresh interval is enough for the other service to read the price
  // again.
  h_.Advance(otherConfig.catalogPriceRefreshMs);
  EXPECT_EQ(otherPrice(), 30) << "... and past it";
  // Purchases on the other service follow the refreshed price as well, not just the catalog it
  // shows: 20 throws and 30 goes through.
  EXPECT_THROW(other.Purchase(p.id, "Alubia", "DI", 20, "r3"), ServiceError);
  EXPECT_EQ(other.Purchase(p.id, "Alubia", "DI", 30, "r4")["price"], 30);

  // Setting the catalog's own price removes the override instead of storing a 20: the source is
  // "data" again and catalog_prices is empty.
  ASSERT_EQ(set({{"itemId", "Alubia"}, {"price", 20}, {"reason", "week over"}}).status, 200);
  EXPECT_EQ(row("Alubia")["source"], "data") << "the catalog's own price again";
  EXPECT_EQ(h_.Rows("catalog_prices"), 0);
  // The history outlives the override: both changes stay listed after the table of prices is
  // empty.
  json changes = Send("GET", "/admin/v1/catalog").body["changes"];
  ASSERT_EQ(changes.size(), 2u);
  for (const auto& c : changes) {
    EXPECT_EQ(c["operator"], "ops");
    // Raising from 20 to 30 has 20 as `previous`, and going back has 30; the reason tells the rows
    // apart, whatever their order.
    EXPECT_EQ(c["previous"], c["reason"] == "launch week" ? 20 : 30) << c;
  }
  EXPECT_EQ(AuditActions("Alubia"), json({"catalog-price", "catalog-price"}));
}

// One view on the first day and two on the next, by two players, so that views, viewers and days
// cannot be mistaken for one another.
TEST_F(ConsoleTest, AdViewsAreCountedPerPlacementAndUtcDay) {
  Player p = h_.Login("device-ads-1");
  Player q = h_.Login("device-ads-2");
  json ids = {{"placementId", "pl-rewarded-video"}, {"rewardId", "rw-diamantitos-25"}};
  // One whole view: the ad is reported as opened, then the reward is claimed. A failing ASSERT
  // leaves this lambda, not the test.
  auto watch = [&](Player& who) {
    ASSERT_TRUE(who.Call("ad-activity",
                         {{"placementId", ids["placementId"]}, {"rewardId", ids["rewardId"]}, {"activity", "Opened"}})
                    .ok);
    ASSERT_TRUE(who.Call("ad-reward", ids).ok);
  };
  watch(p);
  h_.NextDay();
  watch(p);
  watch(q);
  LogInAsOps();
  json ads = Send("GET", "/admin/v1/ads?days=7").body;
  bool listed = false;
  for (const auto& placement : ads["placements"]) listed = listed || placement["placementId"] == ids["placementId"];
  EXPECT_TRUE(listed) << ads["placements"];
  // Seven days were asked for and two come back: days without activity get no row.
  ASSERT_EQ(ads["days"].size(), 2u) << ads["days"];
  EXPECT_EQ(ads["days"][0]["date"], "2026-03-08") << "newest day first";
  EXPECT_EQ(ads["days"][0]["views"], 2);
  EXPECT_EQ(ads["days"][0]["viewers"], 2);
  // The test sends only "Opened"; the "Rewarded" count comes from the granted ad-reward calls.
  EXPECT_EQ(ads["days"][0]["activity"], json({{"Opened", 2}, {"Rewarded", 2}}));
  EXPECT_EQ(ads["days"][1]["date"], "2026-03-07");
  EXPECT_EQ(ads["days"][1]["views"], 1);
  // The range counts back from the current UTC day, so 1 leaves out the view of the day before.
  EXPECT_EQ(Send("GET", "/admin/v1/ads?days=1").body["days"].size(), 1u) << "today only";
  EXPECT_EQ(Send("GET", "/admin/v1/ads?days=x").status, 400);
}

// Three reports set the scene: an ordinary one, an allowed but suspicious one and a refused one.
// The operator then removes a whole board entry for one player and a single run for the other.
TEST_F(ConsoleTest, BoardModerationTakesAnEntryOrARunAndListsRefusedAndSuspiciousReports) {
  Player p = h_.Login("device-board-1");
  Player q = h_.Login("device-board-2");
  // The reports differ in points alone, so the score decides what happens to each.
  auto report = [](std::int64_t points) {
    return json{{"date", "2026.3.7"}, {"timePlayed", 30}, {"numEnemiesKills", 0}, {"points", points}, {"height", 10},
                {"world", 1},         {"apex", 30}};
  };
  ASSERT_TRUE(h_.PlayRun(p, report(900)).ok);
  // 30 s can score 5000 + 1500 x 30 = 50000: 30000 is allowed but worth a look.
  ASSERT_TRUE(h_.PlayRun(q, report(30000)).ok);
  // 60000 is over the ceiling of 50000. The refusal comes as an "error" inside the answer's data,
  // so that is what is checked.
  auto refused = h_.PlayRun(q, report(60000));
  ASSERT_TRUE(refused.data.contains("error")) << refused.data;
  auto top = [&] { return p.Call("leaderboard-top", {{"statistic", kMainLeaderboard}, {"count", 10}}).data["rows"]; };
  // The refused report added no row to the board.
  ASSERT_EQ(top().size(), 2u);
  EXPECT_EQ(h_.Rows("world_heights"), 2);

  LogInAsOps();
  json reports = Send("GET", "/admin/v1/reports").body;
  ASSERT_EQ(reports["refused"].size(), 1u) << reports;
  EXPECT_EQ(reports["refused"][0]["playerId"], q.id);
  EXPECT_EQ(reports["refused"][0]["error"], "RunReportRefused");
  // The refused report is kept as text, hence the second parse.
  EXPECT_EQ(json::parse(reports["refused"][0]["report"].get<std::string>())["points"], 60000);
  // Only q's 30000 is listed. p's 900 is under 2% of the same ceiling, and the refused 60000 is
  // not a run at all.
  ASSERT_EQ(reports["suspicious"].size(), 1u) << reports;
  json odd = reports["suspicious"][0];
  EXPECT_EQ(odd["playerId"], q.id);
  // In percent: 30000 of 50000 is 60.
  EXPECT_EQ(odd["ceilingShare"], 60);
  EXPECT_EQ(Send("GET", "/admin/v1/board").body["rows"].size(), 2u);

  EXPECT_EQ(Send("POST", "/admin/v1/board/remove", {{"playerId", p.id}, {"reason", ""}}).status, 400);
  auto removed = Send("POST", "/admin/v1/board/remove", {{"playerId", p.id}, {"reason", "name under review"}});
  ASSERT_EQ(removed.status, 200) << removed.body;
  // The answer carries the value that was taken off the board, and a second removal finds no entry
  // and gives 404.
  EXPECT_EQ(removed.body["boardValue"], 900);
  EXPECT_EQ(Send("POST", "/admin/v1/board/remove", {{"playerId", p.id}, {"reason", "again"}}).status, 404);
  ASSERT_EQ(top().size(), 1u);
  EXPECT_EQ(top()[0]["playerId"], q.id);

  // A run is addressed by its player and its time, both taken from the suspicious row; a time with
  // no run, such as 1, gives 404.
  json run = {{"playerId", q.id}, {"at", odd["at"]}, {"reason", "impossible height for the world"}};
  EXPECT_EQ(Send("POST", "/admin/v1/runs/remove", {{"playerId", q.id}, {"at", 1}, {"reason", "x"}}).status, 404);
  auto gone = Send("POST", "/admin/v1/runs/remove", run);
  ASSERT_EQ(gone.status, 200) << gone.body;
  // This run was the one behind q's board value, so taking it away empties the board as well.
  EXPECT_TRUE(gone.body["boardRemoved"]) << "the run held the player's board value";
  EXPECT_TRUE(top().empty());
  EXPECT_TRUE(Send("GET", "/admin/v1/players/" + q.id).body["runs"].empty());
  EXPECT_TRUE(Send("GET", "/admin/v1/reports").body["suspicious"].empty());
  // One row per removal that happened: the attempts answered 400 and 404 are not in the audit.
  EXPECT_EQ(AuditActions(p.id), json({"board-remove"}));
  EXPECT_EQ(AuditActions(q.id), json({"run-remove"}));
  EXPECT_EQ(h_.Rows("world_heights"), 0) << "the heights went with the entry and the run";
}

// Checks both limits on what is stored: how many reports are kept and how many bytes of each.
TEST(RefusedReports, OnlyTheNewestAreKept) {
  BackendHarness h(Transport::InProcess);
  Player p = h.Login("device-refused");
  // Five more than are kept, with rising times, so the count must stay at the limit rather than
  // grow past it.
  for (std::int64_t i = 0; i < kKeptRefusedReports + 5; ++i) {
    KeepRefusedReport(h.Service().GetStorage(), p.id, "InvalidRunReport", "x", {{"n", i}}, 1000 + i);
  }
  EXPECT_EQ(h.Rows("refused_reports"), kKeptRefusedReports);
  // A text over the byte limit is cut to it, not dropped. The cut can fall in the middle of the
  // JSON, so the size is compared below and the text is not parsed.
  KeepRefusedReport(h.Service().GetStorage(), p.id, "InvalidRunReport", "x", {{"big", std::string(5000, 'a')}}, 9999);
  AdminConfig config;
  config.passwordIterations = 1000;
  AdminService admin(h.Service(), config);
  json newest = admin.Reports()["refused"][0];
  EXPECT_EQ(newest["at"], 9999);
  EXPECT_EQ(newest["report"].get<std::string>().size(), kRefusedReportBytes);
}

// After five failures the sixth try has the right password and still gets 429, so a guesser cannot
// learn from the answer that it was right.
TEST_F(ConsoleTest, FailedLoginsAreThrottledWhateverThePassword) {
  for (int i = 0; i < 5; ++i) EXPECT_EQ(LogIn("ops", "guess" + std::to_string(i)).status, 401);
  auto refused = LogIn("ops", "correct horse");
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body["error"]["name"], "RateLimited");
  // 15 minutes, enough for all five failures to leave the window.
  h_.Advance(15 * 60'000);
  EXPECT_EQ(LogIn("ops", "correct horse").status, 200) << "the failures left the window";
}

// With 3 failures per 1000 ms, those at 0, 100 and 200 block the key. At 999 the first is 999 ms
// old and still counts; at 1001 it has dropped out and two are left, under the limit.
TEST(LoginThrottle, CountsEachKeyOverItsWindow) {
  LoginThrottle t(3, 1000);
  for (int i = 0; i < 3; ++i) {
    // Asked before each failure is added, so with 0, 1 and 2 failures on record the key is still
    // open.
    EXPECT_FALSE(t.Blocked("op:a", 100 * i));
    t.Failed("op:a", 100 * i);
  }
  EXPECT_TRUE(t.Blocked("op:a", 300));
  EXPECT_FALSE(t.Blocked("op:b", 300)) << "keys are counted apart";
  EXPECT_TRUE(t.Blocked("op:a", 999));
  EXPECT_FALSE(t.Blocked("op:a", 1001)) << "the oldest failure left the window";
}

TEST(PasswordHash, IsSaltedAndVerifiesOnlyTheSamePassword) {
  std::string a = HashPassword("s3cret", 2000);
  EXPECT_NE(a, HashPassword("s3cret", 2000)) << "each hash has its own salt";
  // rfind from position 0 tests for a prefix. The hash names its algorithm and iteration count, so
  // hashes made with different counts can be told apart.
  EXPECT_EQ(a.rfind("pbkdf2-sha256$2000$", 0), 0u) << a;
  EXPECT_EQ(a.find("s3cret"), std::string::npos);
  EXPECT_TRUE(VerifyPassword("s3cret", a));
  // A trailing space, another letter case and no password at all: nothing is trimmed or folded
  // before the comparison.
  for (const char* wrong : {"s3cret ", "S3cret", ""}) EXPECT_FALSE(VerifyPassword(wrong, a)) << wrong;
  // Stored text that is not a usable hash answers false instead of throwing: nothing at all, zero
  // iterations, another algorithm, a count that is not a number.
  for (const char* bad : {"", "pbkdf2-sha256$0$ab$cd", "md5$1$ab$cd", "pbkdf2-sha256$x$ab$cd"}) {
    EXPECT_FALSE(VerifyPassword("s3cret", bad)) << bad;
  }
}

// Every refused request would have succeeded by its body and credentials, so the refusal comes
// from its headers alone.
TEST_F(ConsoleTest, CrossSiteAndFormPostsAreRefusedBeforeAnyRoute) {
  Player p = h_.Login("device-csrf");
  LogInAsOps();
  std::string grant = "/admin/v1/players/" + p.id + "/grant";
  json body = {{"currency", "DI"}, {"amount", 5}, {"reason", "x"}};
  EXPECT_EQ(Send("POST", grant, body, {{"Origin", "https://evil.example"}}).status, 403);
  EXPECT_EQ(Send("POST", grant, body, {{"Sec-Fetch-Site", "cross-site"}}).status, 403);
  // Login is guarded as well, and "same-site" is not enough: another host or port of the same site
  // is still another origin.
  EXPECT_EQ(Send("POST", "/admin/v1/login", {{"name", "ops"}, {"password", "correct horse"}},
                 {{"Sec-Fetch-Site", "same-site"}})
                .status,
            403);
  // Posted without Send, which always sends JSON, so the token has to be added by hand. An HTML
  // form can send this content type across sites, and it gets a 415.
  httplib::Headers auth = {{"Authorization", "Bearer " + token_}};
  auto form = http_->Post(grant.c_str(), auth, "currency=DI&amount=5&reason=x", "application/x-www-form-urlencoded");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 415);
  // The balance is still the starting one, so none of the refused grants took effect.
  EXPECT_EQ(p.Balance(), h_.Service().Data().tuning.initialDiamantitos);
  // The page itself, same-origin, passes.
  std::string self = "http://127.0.0.1:" + std::to_string(port_);
  EXPECT_EQ(Send("POST", grant, body, {{"Origin", self}, {"Sec-Fetch-Site", "same-origin"}}).status, 200);
}

TEST_F(ConsoleTest, AGrantShowsInTheBalanceTheLedgerAndTheAudit) {
  Player p = h_.Login("device-grant");
  std::int64_t before = p.Balance();
  LogInAsOps();
  std::string path = "/admin/v1/players/" + p.id;
  // A zero amount, an unknown currency, a reason of blanks and an amount sent as text.
  for (const json& bad : {json{{"currency", "DI"}, {"amount", 0}, {"reason", "x"}},
                          json{{"currency", "XX"}, {"amount", 5}, {"reason", "x"}},
                          json{{"currency", "DI"}, {"amount", 5}, {"reason", " "}},
                          json{{"currency", "DI"}, {"amount", "5"}, {"reason", "x"}}}) {
    EXPECT_EQ(Send("POST", path + "/grant", bad).status, 400) << bad;
  }
  auto granted = Send("POST", path + "/grant", {{"currency", "DI"}, {"amount", 10}, {"reason", "lost purchase"}});
  ASSERT_EQ(granted.status, 200) << granted.body;
  EXPECT_EQ(granted.body["balance"], before + 10);
  EXPECT_EQ(p.Balance(), before + 10);

  auto ledger = Send("GET", path + "/ledger").body["ledger"];
  ASSERT_FALSE(ledger.empty());
  // The ledger runs from oldest to newest: the starting balance is at the front and the grant at
  // the back.
  EXPECT_EQ(ledger.back()["reason"], "grant");
  EXPECT_EQ(ledger.back()["delta"], 10);
  // The ledger's detail joins the operator's name and the reason, while the audit below keeps them
  // in fields of their own.
  EXPECT_EQ(ledger.back()["detail"], "ops: lost purchase");
  EXPECT_EQ(ledger.front()["reason"], "initial");

  auto audit = Send("GET", "/admin/v1/audit?target=" + p.id).body["audit"];
  // The four refused grants left no audit row.
  ASSERT_EQ(audit.size(), 1u) << audit;
  EXPECT_EQ(audit[0]["operator"], "ops");
  EXPECT_EQ(audit[0]["action"], "grant");
  EXPECT_EQ(audit[0]["reason"], "lost purchase");
  EXPECT_EQ(audit[0]["detail"]["amount"], 10);
  // Audit times come from the service's clock, which the harness controls, so an exact comparison
  // works.
  EXPECT_EQ(audit[0]["at"], h_.Service().Now());
  // The body is valid, so the 404 is for the unknown player id.
  EXPECT_EQ(
      Send("POST", "/admin/v1/players/00000000000000AA/grant", {{"currency", "DI"}, {"amount", 1}, {"reason", "x"}})
          .status,
      404);
}

TEST_F(ConsoleTest, ABanEndsSessionsRefusesLoginAndTakesTheBoardRow) {
  Player p = h_.Login("device-ban");
  Player other = h_.Login("device-ban-other");
  // Gives the player a board row, so the ban has something to take away.
  ASSERT_TRUE(
      h_.PlayRun(p, {{"date", "2026.3.7"}, {"timePlayed", 30}, {"numEnemiesKills", 0}, {"points", 900}, {"height", 10}})
          .ok);
  // Read through the other player, because the banned one's session no longer answers.
  auto top = [&] { return other.Call("leaderboard-top", {{"statistic", kMainLeaderboard}, {"count", 10}}); };
  ASSERT_EQ(top().data["rows"].size(), 1u);
  LogInAsOps();
  std::string path = "/admin/v1/players/" + p.id;
  EXPECT_EQ(Send("POST", path + "/ban", json::object()).status, 400) << "a ban needs a reason";
  auto banned = Send("POST", path + "/ban", {{"reason", "cheating"}});
  ASSERT_EQ(banned.status, 200) << banned.body;
  EXPECT_EQ(banned.body["sessionsEnded"], 1);

  EXPECT_EQ(p.Call("inventory").error.status, 401) << "the session ended";
  // A new client with the same device: the old session gives 401, while a new login gives 403 with
  // the ban's own error name.
  auto again = AwaitAnswer(*h_.NewClient(), "login", {{"deviceId", "device-ban"}, {"createAccount", true}});
  EXPECT_EQ(again.error.status, 403);
  EXPECT_EQ(again.error.name, "AccountBanned");
  EXPECT_TRUE(top().data["rows"].empty());
  EXPECT_EQ(Send("GET", path).body["profile"]["banned"]["reason"], "cheating");

  EXPECT_EQ(Send("POST", path + "/unban", {{"reason", "appeal granted"}}).status, 200);
  // Unbanning a player who is not banned is a bad request, and like the ban without a reason it
  // adds no audit row.
  EXPECT_EQ(Send("POST", path + "/unban", {{"reason", "twice"}}).status, 400);
  // Logs in without createAccount, which shows that the ban kept the account itself.
  EXPECT_TRUE(AwaitAnswer(*h_.NewClient(), "login", {{"deviceId", "device-ban"}}).ok);
  auto audit = Send("GET", "/admin/v1/audit?target=" + p.id).body["audit"];
  EXPECT_EQ(AuditActions(p.id), json({"ban", "unban"}));
  for (const auto& row : audit) {
    if (row["action"] == "ban") {
      // The audit keeps the value the player had on the board, as the board row is gone.
      EXPECT_EQ(row["detail"]["boardValue"], 900);
    }
  }
}

// Two players with distinct names and device ids, so each query has one right answer or none.
// Rename and revoke then have to follow the same name uniqueness and item ownership that bind the
// players.
TEST_F(ConsoleTest, SearchRenameAndRevokeAreAuditedAndKeepTheGamesRules) {
  Player p = h_.Login("device-search-1");
  Player q = h_.Login("device-search-2");
  ASSERT_TRUE(p.Call("display-name", {{"displayName", "Ángel_100"}}).ok);
  ASSERT_TRUE(q.Call("display-name", {{"displayName", "Perrito"}}).ok);
  LogInAsOps();
  // Answers the ids of the players found. The query is percent-encoded, since "%" and accented
  // letters could not go into the address as they are.
  auto ids = [&](const std::string& query) {
    json out = json::array();
    auto found = Send("GET", "/admin/v1/players?q=" + httplib::detail::encode_query_param(query));
    for (const auto& row : found.body["players"]) {
      out.push_back(row["playerId"]);
    }
    return out;
  };
  EXPECT_EQ(ids("ÁNGEL"), json({p.id})) << "names fold as uniqueness folds them";
  EXPECT_EQ(ids("l_1"), json({p.id})) << "_ is a letter of the name, not a wildcard";
  EXPECT_EQ(ids("_"), json({p.id}));
  // Taken as a plain character too: as an SQL wildcard it would have matched both names.
  EXPECT_EQ(ids("%"), json::array());
  EXPECT_EQ(ids("device-search-2"), json({q.id})) << "a whole device id finds its player";
  EXPECT_EQ(ids("device-search"), json::array()) << "a part of a device id finds nothing";
  // Player ids are found whatever their letter case.
  std::string lower = q.id;
  for (auto& c : lower) c = char(std::tolower(c));
  EXPECT_EQ(ids(lower), json({q.id}));

  std::string path = "/admin/v1/players/" + p.id;
  // "perrito" folds to the same name as q's "Perrito", so an operator gets the same 409 a player
  // would.
  EXPECT_EQ(Send("POST", path + "/rename", {{"name", "perrito"}, {"reason", "offensive"}}).status, 409);
  EXPECT_EQ(Send("POST", path + "/rename", {{"name", "Jugador1"}, {"reason", "offensive"}}).body["displayName"],
            "Jugador1");
  EXPECT_EQ(Send("GET", path).body["profile"]["displayName"], "Jugador1");

  ASSERT_TRUE(p.Call("purchase", {{"itemId", "Alubia"}, {"currency", "DI"}, {"price", 20}, {"requestId", "r1"}}).ok);
  std::string instance = p.Item("Alubia")["instanceId"];
  // The instance is real but belongs to p, and the path names q.
  EXPECT_EQ(
      Send("POST", "/admin/v1/players/" + q.id + "/revoke-item", {{"instanceId", instance}, {"reason", "x"}}).status,
      404)
      << "only the holder's item";
  EXPECT_EQ(Send("POST", path + "/revoke-item", {{"instanceId", instance}, {"reason", "refunded"}}).status, 200);
  EXPECT_TRUE(p.Item("Alubia").is_null());
  // The rename answered 409 is missing here, and so is the failed revoke, which was aimed at q.
  EXPECT_EQ(AuditActions(p.id), json({"rename", "revoke-item"}));
  json audit = admin_->Audit(p.id, 10);
  for (const auto& row : audit["audit"]) {
    if (row["action"] == "rename") {
      EXPECT_EQ(row["detail"], json({{"from", "Ángel_100"}, {"to", "Jugador1"}}));
    }
  }
}

// Fetched without a token, as the page has to load before an operator can log in.
TEST_F(ConsoleTest, ThePageIsServedWithAPolicyThatAllowsNoInlineScript) {
  for (const char* path : {"/", "/console.js", "/console.css"}) {
    auto res = http_->Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << path;
    EXPECT_NE(res->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  }
  auto js = http_->Get("/console.js");
  // Both would parse a string as markup, so a text such as a display name could become elements of
  // the page.
  EXPECT_EQ(js->body.find("innerHTML"), std::string::npos);
  EXPECT_EQ(js->body.find("insertAdjacentHTML"), std::string::npos);
}

TEST(AdminServer, RefusesANonLoopbackAddressUnlessAskedTo) {
  BackendHarness h(Transport::InProcess);
  AdminConfig config;
  config.passwordIterations = 1000;
  AdminService admin(h.Service(), config);
  AdminServerOptions open;
  open.host = "0.0.0.0";
  AdminServer server(admin, open);
  EXPECT_THROW(server.Start(), std::runtime_error);
}

}  // namespace
}  // namespace zupi::backend::testing
