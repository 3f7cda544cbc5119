// The outbox between the game and the service: run reports and Diamantitos
// changes kept with the profile until the service answers them, sent in
// order once it can be reached, each counted once, refusals dropped; and the
// inventory download that adds what the outbox still holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/Backend.h"
#include "online/BackendInventory.h"
#include "online/OutboxSender.h"
#include "online/ProfileSync.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/SystemInfo.h"
#include "profile/Outbox.h"
#include "support/FakeBackend.h"
#include "support/OnlineFixture.h"

namespace {

using zupi::Outbox;
using zupi::OutboxSender;
using zupi::ProfileSync;
using P = zupi::ProfsAndPrefs;
using nlohmann::json;

class OutboxTest : public testsupport::OnlineTest {
 protected:
  // A run as the hero's end of a run leaves it: the balance already holds
  // what it earned, the report and the change join the outbox, the profile
  // is saved with them and the outbox flushed.
  void EndRun(const std::string& runId, int seconds, int points, int earned, bool opened) {
    RunFor(static_cast<float>(seconds) + 1.5f);
    json report = {{"date", "2026.12.25"}, {"timePlayed", seconds}, {"numEnemiesKills", 0},
                   {"points", points},     {"height", 40},          {"runId", runId}};
    if (!opened) report["offline"] = true;
    P::currentDiamantitos += earned;
    OutboxSender::QueueRunEnd(report, runId, earned);
    P::Save();
    OutboxSender::Flush();
    Drain();
  }
  // The service can no longer be reached (its process stopped).
  void ServiceGoesAway() {
    engine::backend::Connection::Use(zupi::backend::MakeHttpClient("127.0.0.1:9"));
    OutboxSender::Reset();
  }
  // The game starts again with the service back: memory as a new process has
  // it, the profile and the outbox read from the store, a new login.
  bool RestartWithService(const std::string& deviceId) {
    engine::backend::Connection::Use(zupi::backend::MakeInProcessClient(service));
    OutboxSender::Reset();
    P::ResetToStartValues();
    bool in = LoginAs(deviceId);
    Drain();
    return in;
  }
  std::int64_t ServiceBalance() {
    std::int64_t balance = -1;
    service->GetStorage().Read(
        [&](zupi::backend::StorageTx& tx) { balance = tx.GetBalance(P::LoginBackendId, "DI").value_or(0); });
    return balance;
  }
  json BoardTop() { return service->ReadLeaderboard(zupi::backend::kMainLeaderboard, 0, 10)["rows"]; }
};

// Done when: started online, the service away for the end of two runs, then
// the service and the game started again. A new profile that never read the
// balance sends only what its runs changed, so the account's 150 stay.
TEST_F(OutboxTest, RunsEndedWhileTheServiceIsAwayReachItInOrderAfterARestart) {
  ASSERT_TRUE(LoginAs("device-away"));
  ASSERT_EQ(P::currentDiamantitos, 0) << "a new profile that has not read the balance";
  ServiceGoesAway();
  EndRun("run-away-1", 30, 3000, 15, false);
  EndRun("run-away-2", 30, 5000, 10, false);
  ASSERT_EQ(Outbox::Entries().size(), 4u) << "each run's report and change wait";
  EXPECT_EQ(P::currentDiamantitos, 25);
  EXPECT_EQ(ServiceBalance(), 150);

  ASSERT_TRUE(RestartWithService("device-away"));
  EXPECT_TRUE(Outbox::Empty());
  EXPECT_FALSE(eng->store().HasKey(Outbox::kStoreKey));
  EXPECT_EQ(ServiceBalance(), 175);
  EXPECT_EQ(P::currentDiamantitos, 175) << "the download after the outbox emptied";
  json top = BoardTop();
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]["value"], 5000);
  EXPECT_EQ(OutboxSender::dropped, 0);
}

// kill -9 after the service applied an entry but before the game wrote its
// removal: the next start sends it again, and it counts once.
TEST_F(OutboxTest, AnEntrySentAgainAfterAKillCountsOnce) {
  ASSERT_TRUE(LoginAs("device-kill"));
  ProfileSync::DownloadPlayerInventoryAsync();
  Drain();
  ASSERT_EQ(P::currentDiamantitos, 150);
  ServiceGoesAway();
  EndRun("run-kill", 30, 2000, 20, false);
  std::string beforeTheAnswer = eng->store().GetString(Outbox::kStoreKey);
  ASSERT_FALSE(beforeTheAnswer.empty());
  ASSERT_TRUE(RestartWithService("device-kill"));
  ASSERT_EQ(ServiceBalance(), 170);

  eng->store().SetString(Outbox::kStoreKey, beforeTheAnswer);
  ASSERT_TRUE(RestartWithService("device-kill"));
  EXPECT_TRUE(Outbox::Empty());
  EXPECT_EQ(ServiceBalance(), 170);
  EXPECT_EQ(P::currentDiamantitos, 170);
  EXPECT_EQ(OutboxSender::dropped, 0) << "the repeat was answered, not refused";
}

// Another process of the same device logs in (each login ends the other's
// session) and earns in a run of its own while this one plays: this one's
// run is still opened and its report and change still sent, after logging
// in again, and both earnings count.
TEST_F(OutboxTest, TwoGamesOfOneDeviceEarningAtOnceAreBothCounted) {
  ASSERT_TRUE(LoginAs("device-twice"));
  ProfileSync::DownloadPlayerInventoryAsync();
  Drain();
  auto other = zupi::backend::MakeInProcessClient(service);
  auto await = [&](auto send) {
    json data;
    send([&](const engine::backend::Answer& a) { data = a.ok ? a.data : json(); });
    while (other->Pending() > 0) other->Poll();
    return data;
  };
  std::string device = eng->store().GetString(engine::SystemInfo::kDeviceIdKey);
  auto otherLogsIn = [&] { await([&](auto done) { other->Login(device, false, false, done); }); };
  otherLogsIn();
  await([&](auto done) { other->StartRun(done, "run-there"); });
  bool opened = false;
  OutboxSender::OpenRun("run-here", [&](const nlohmann::json&) { opened = true; });
  Drain();
  EXPECT_TRUE(opened) << "opened after a new login";
  RunFor(31);
  otherLogsIn();
  json there = await([&](auto done) {
    other->RunCloudFunction("UpdatePartidaData", {{"runId", "run-there"}, {"timePlayed", 30}, {"points", 900}}, false,
                            done);
  });
  ASSERT_FALSE(there.contains("error")) << there.dump();
  await([&](auto done) { other->ChangeDiamantitos("run-there.di", "run", "run-there", 15, done); });

  EndRun("run-here", 29, 1200, 10, true);
  EXPECT_TRUE(Outbox::Empty()) << "sent again after a new login";
  EXPECT_EQ(ServiceBalance(), 175);
  EXPECT_EQ(P::currentDiamantitos, 175);
  EXPECT_EQ(OutboxSender::dropped, 0);
}

class OutboxWithFakeServiceTest : public testsupport::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    auto client = std::make_unique<testsupport::FakeBackend>();
    fake = client.get();
    engine::backend::Connection::Use(std::move(client));
    OutboxSender::Reset();
    P::m_isLoginOk = true;
  }
  void Queue(const std::string& runId, int earned) {
    OutboxSender::QueueRunEnd({{"runId", runId}, {"timePlayed", 10}}, runId, earned);
    P::Save();
  }
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    for (const auto& r : fake->Requests()) {
      if (r.route == "cloud-function") out.push_back("report " + r.body["args"].value("requestId", ""));
      if (r.route == "balance-change") out.push_back("change " + r.body.value("requestId", ""));
    }
    return out;
  }
  testsupport::FakeBackend* fake = nullptr;
};

TEST_F(OutboxWithFakeServiceTest, EntriesGoOneAtATimeInTheOrderTheyHappened) {
  Queue("r1", 5);
  Queue("r2", -2);
  Queue("r3", 0);
  OutboxSender::Flush();
  OutboxSender::Flush();
  EXPECT_EQ(fake->Pending(), 1u) << "the next waits for the answer";
  Drain();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"report r1", "change r1.di", "report r2", "change r2.di", "report r3"}));
  EXPECT_TRUE(Outbox::Empty());
  EXPECT_EQ(fake->Requests("balance-change")[1].body["amount"], -2);
}

// What each answer does to the entry on its way: an answered or refused one
// leaves (a refusal logged with its reason), one the service may answer later stays.
TEST_F(OutboxWithFakeServiceTest, AnEntryLeavesWhenAnsweredOrRefusedAndWaitsWhenTheServiceIsAway) {
  struct Case {
    const char* what;
    int status;
    json body;
    bool leaves;
  };
  json refusedReport = {{"function", "UpdatePartidaData"},
                        {"result", nullptr},
                        {"error", {{"error", "RunReportRefused"}, {"message", "points beyond any run"}}}};
  const Case cases[] = {
      {"accepted", 200, {{"function", "UpdatePartidaData"}, {"result", {{"accepted", true}}}}, true},
      {"refused by the function", 200, refusedReport, true},
      {"a malformed request", 400, {{"error", {{"code", 1000}, {"message", "bad"}}}}, true},
      {"unreachable", 0, json::object(), false},
      {"failing", 503, json::object(), false},
      {"rate-limited", 429, json::object(), false},
  };
  for (const Case& c : cases) {
    P::ResetToStartValues();
    OutboxSender::Reset();
    P::m_isLoginOk = true;
    engine::Log::ClearCaptured();
    fake->AnswerOnce("cloud-function", c.body, c.status);
    Queue("once", 0);
    OutboxSender::Flush();
    Drain();
    EXPECT_EQ(Outbox::Empty(), c.leaves) << c.what;
    bool logged = engine::Log::Contains("refused once, dropped");
    EXPECT_EQ(logged, c.leaves && std::string(c.what) != "accepted") << c.what;
    if (!c.leaves) {
      fake->AnswerOnce("cloud-function", {{"result", {{"accepted", true}}}});
      OutboxSender::Flush();
      Drain();
      EXPECT_TRUE(Outbox::Empty()) << c.what << ": sent again at the next flush";
    }
  }
}

TEST_F(OutboxWithFakeServiceTest, TheOutboxSurvivesARestartAndAnUnreadableEntryIsLeftOut) {
  fake->Answer("cloud-function", json::object(), 0);
  Queue("r1", 15);
  std::vector<Outbox::Entry> saved = Outbox::Entries();
  ASSERT_EQ(saved.size(), 2u);
  P::ResetToStartValues();
  ASSERT_TRUE(Outbox::Empty());
  Outbox::ReadFrom(eng->store());
  EXPECT_EQ(Outbox::Entries(), saved);

  json stored = json::parse(eng->store().GetString(Outbox::kStoreKey));
  stored.insert(stored.begin(), json{{"kind", "gift"}});
  eng->store().SetString(Outbox::kStoreKey, stored.dump());
  Outbox::ReadFrom(eng->store());
  EXPECT_EQ(Outbox::Entries(), saved);
}

// The balance the service answers lacks what the outbox has not delivered
// and what the run in progress has changed: the download adds both back.
TEST_F(OutboxWithFakeServiceTest, TheInventoryDownloadAddsWhatTheOutboxStillHolds) {
  fake->Answer("balance-change", json::object(), 0);
  fake->Answer("inventory", {{"items", json::array()}, {"balances", {{"DI", 150}}}});
  Queue("r1", 20);
  fake->AnswerOnce("cloud-function", {{"result", {{"accepted", true}}}});
  OutboxSender::Flush();
  Drain();
  ASSERT_EQ(Outbox::PendingDiamantitos(), 20);

  ProfileSync::DownloadPlayerInventoryAsync();
  Drain();
  EXPECT_EQ(P::currentDiamantitos, 170);

  // A run under way picked up 5 since it started at 170.
  P::diamantitosAtRunStart = 170;
  P::currentDiamantitos = 175;
  zupi::BackendInventory::AsyncDownloadInventoryItems();
  Drain();
  EXPECT_EQ(P::currentDiamantitos, 175);
  EXPECT_EQ(P::diamantitosAtRunStart, 170);
  EXPECT_EQ(eng->store().GetInt("currentDiamantitos"), 175);
}

}  // namespace
