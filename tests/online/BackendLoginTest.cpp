// The login's title-data step: version check, daily reset, tuning values and
// the player-data read, with the service scripted.
#include <gtest/gtest.h>

#include <fstream>

#include "online/BackendInventory.h"
#include "online/BackendLogin.h"
#include "online/TitleDataCache.h"
#include "platform/KeyValueStore.h"
#include "support/FakeBackend.h"
#include "support/GameFixture.h"

namespace {

using zupi::BackendLogin;
using P = zupi::ProfsAndPrefs;

// The record is a JSON text inside the JSON answer, hence the dump: the reader has to parse twice,
// and either parse can fail on its own.
nlohmann::json TitleData(nlohmann::json record) { return {{"data", {{"InitialUserData", record.dump()}}}}; }

// Tests either run the whole chain from Login or hand an answer straight to OnTitleData. The
// installed version is pinned to 1.2.0, so the version check does not depend on the build being
// tested.
class BackendLoginTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    zupi::BackendInventory::ResetToStartValues();
    fake = &testsupport::FakeBackend::Install();
    BackendLogin::installedVersionOverride = "1.2.0";
    P::m_isLoginOk = true;
  }
  // The version override and the UpdateNeeded listeners are static and would reach the next test.
  // One listener also holds a reference to a test's local, so it must not outlive that test.
  void TearDown() override {
    BackendLogin::installedVersionOverride.reset();
    BackendLogin::UpdateNeeded.Clear();
    engine::backend::Connection::Close();
    GameTest::TearDown();
  }
  testsupport::FakeBackend* fake = nullptr;
  BackendLogin login;
};

TEST_F(BackendLoginTest, AnAccountIsMadeOnlyForAnIdThisDeviceKeeps) {
  // Logs in from a logged-out state and returns the body of the request this call sent, or a null
  // JSON if it sent none. Comparing the sizes keeps an earlier login from being taken for the new
  // one.
  const auto loginBody = [this] {
    P::m_isLoginOk = false;
    fake->Answer("login", {{"playerId", "P1"}, {"sessionToken", "t"}});
    const size_t before = fake->Requests("login").size();
    login.Login();
    engine::backend::Connection::Drain(5);
    const auto logins = fake->Requests("login");
    return logins.size() > before ? logins.back().body : nlohmann::json();
  };
  P::dateTimeFirstRunVersion = 1767000000;  // a profile with something to offer
  P::currentDiamantitos = 230;
  nlohmann::json kept = loginBody();
  EXPECT_EQ(kept["createAccount"], true);
  EXPECT_EQ(kept.size(), 3u) << "the profile's record never travels in a request: " << kept.dump();

  // A data folder under a file: neither the id file nor the store can be written.
  std::ofstream(dataDir + "/blocked") << "a file, not a folder";
  // The new engine's data folder would have to be created under a plain file, which the file
  // system refuses, so nothing can be stored there.
  engine::EngineOptions opt;
  opt.assetsDir = ZUPI_SOURCE_DIR "/assets";
  opt.dataDir = dataDir + "/blocked/zupi";
  opt.headless = true;
  // The new engine is built before the assignment destroys the old one. The check that follows
  // makes sure the old one's end did not clear or replace the current engine.
  eng = std::make_unique<engine::Engine>(opt);
  ASSERT_EQ(engine::Engine::Current(), eng.get());
  ASSERT_FALSE(eng->store().persistent());
  // An id that cannot be stored would be lost by the next start, so this login does not ask for a
  // new account.
  EXPECT_EQ(loginBody()["createAccount"], false);
}

// Positions are compared as numbers from the left, leaving out the last one both versions have,
// and the first difference decides. "1.1.9" against "1.2.0" is older because 1 < 2; "2.0.0" passes
// "1.5.0" at the first position although 0 < 5 follows; "1.10.0" passes "1.9.0" because 10 > 9. A
// part that is not a number, or an empty minimum, gives no answer at all.
TEST_F(BackendLoginTest, VersionTable) {
  struct Case {
    const char* installed;
    const char* minimum;
    std::optional<bool> older;
  } cases[] = {
      {"1.1.9", "1.2.0", true},   {"0.9.0", "1.0.0", true},         {"1.2.0", "1.2.0", false},
      {"1.2.7", "1.2.0", false},  {"2.0.0", "1.5.0", false},        {"1.5.9", "1.5.0", false},
      {"1.4", "1.5", false},      // only position 0 is compared
      {"1.2.0", "1.2.1", false},  // the last common position is not compared
      {"1.10.0", "1.9.0", false}, {"1.x.0", "1.0.0", std::nullopt}, {"1.0.0", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BackendLogin::IsOlderThanMinimum(c.installed, c.minimum), c.older) << c.installed << " vs " << c.minimum;
}

// A pair is taken whole or not at all, and only when 0 < first < second; otherwise both defaults
// apply. So 300/250 (reversed), 0/500 (zero), 75/75 (equal) and -5/10 (negative) all give 100/200,
// and only 150/500 is kept.
TEST_F(BackendLoginTest, TuningPairsTakeTheRecordOnlyWhenOrdered) {
  struct Case {
    int first, second, wantFirst, wantSecond;
  } cases[] = {{300, 250, 100, 200}, {0, 500, 100, 200}, {150, 500, 150, 500}, {75, 75, 100, 200}, {-5, 10, 100, 200}};
  for (const Case& c : cases)
    EXPECT_EQ(BackendLogin::TuningPair(c.first, c.second, 100, 200), std::make_pair(c.wantFirst, c.wantSecond))
        << c.first << "," << c.second;

  // One record covers three outcomes: the sky pair is ordered and taken, the diamantitos pair is
  // absent and falls back to 10/60, and the enemies pair is 74/74, not ordered, and falls back to
  // 72/75.
  login.OnTitleData(TitleData({{"minVersion", "1.0.0"},
                               {"sky_BeginNightMeters", 150},
                               {"sky_EndNightMeters", 500},
                               {"min_EnemiesProb", 74},
                               {"max_EnemiesProb", 74}}));
  EXPECT_EQ(P::sky_BeginNightMeters, 150);
  EXPECT_EQ(P::sky_EndNightMeters, 500);
  EXPECT_EQ(P::min_DiamantitosTimeBetween, 10);
  EXPECT_EQ(P::max_DiamantitosTimeBetween, 60);
  EXPECT_EQ(P::min_EnemiesProb, 72);
  EXPECT_EQ(P::max_EnemiesProb, 75);
}

TEST_F(BackendLoginTest, OlderVersionRaisesTheNoticeAndStopsTheStep) {
  int raised = 0;
  BackendLogin::UpdateNeeded.Add(&raised, [&raised] { ++raised; });
  BackendLogin::installedVersionOverride = "1.1.9";
  // The sky pair here is a valid one, so the 0 checked below means the step stopped before tuning,
  // not that the pair was refused.
  login.OnTitleData(TitleData({{"minVersion", "1.2.0"}, {"sky_BeginNightMeters", 150}, {"sky_EndNightMeters", 500}}));
  engine::backend::Connection::Drain(5);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(P::sky_BeginNightMeters, 0) << "no tuning values";
  EXPECT_TRUE(P::lastPlayedDate.empty()) << "no daily reset";
  EXPECT_TRUE(fake->Requests("player-data-read").empty()) << "no player-data read";

  // A newer installed version passes and the step runs to its end.
  BackendLogin::installedVersionOverride = "2.0.0";
  // This record has no sky values, so reaching the tuning shows as the default 100 instead of 0.
  // The notice count stays at 1 from the older version.
  login.OnTitleData(TitleData({{"minVersion", "1.5.0"}}));
  engine::backend::Connection::Drain(5);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(P::sky_BeginNightMeters, 100);
  ASSERT_EQ(fake->Requests("player-data-read").size(), 1u);
  EXPECT_FALSE(fake->Requests("player-data-read")[0].body.contains("keys")) << "every key";
}

// The three answers fail at successive points: no record at all, a record that is not JSON, and a
// readable record whose minimum version has a part that is not a number. None of them may get as
// far as the daily reset or the tuning.
TEST_F(BackendLoginTest, UnreadableTitleDataStopsWhereItIsUnreadable) {
  for (nlohmann::json answer :
       {nlohmann::json{{"data", nlohmann::json::object()}}, nlohmann::json{{"data", {{"InitialUserData", "not json"}}}},
        TitleData({{"minVersion", "1.two"}})}) {
    login.OnTitleData(answer);
    EXPECT_EQ(P::sky_BeginNightMeters, 0) << answer.dump();
    EXPECT_TRUE(P::lastPlayedDate.empty()) << answer.dump();
  }
}

TEST_F(BackendLoginTest, DailyFieldsResetOnceADay) {
  P::numPlaysToday = 4;
  login.OnTitleData(TitleData({{"minVersion", "1.0.0"}}));
  EXPECT_TRUE(P::isFirstPlayOfTheDay);
  EXPECT_EQ(P::numPlaysToday, 0);
  // Both fields are changed by hand after the first reset, so a second reset on the same day would
  // show up in either of them.
  P::isFirstPlayOfTheDay = false;
  P::numPlaysToday = 2;
  login.OnTitleData(TitleData({{"minVersion", "1.0.0"}}));
  EXPECT_FALSE(P::isFirstPlayOfTheDay) << "the same day: no second reset";
  EXPECT_EQ(P::numPlaysToday, 2);
  // "YY" is literal text in the key, not a year; the two numbers follow in the order given, each
  // padded to two digits.
  EXPECT_EQ(P::DayKey(3, 7), "YY/03/07");
}

TEST_F(BackendLoginTest, LoginChainAndFailure) {
  P::m_isLoginOk = false;
  fake->Answer("login",
               {{"playerId", "P1"}, {"sessionToken", "t"}, {"profile", {{"playerId", "P1"}, {"displayName", "Ana"}}}});
  fake->Answer("title-data", TitleData({{"minVersion", "1.0.0"}}));
  fake->Answer("player-data-read", {{"data", {{"currentSkinId", "hat.pirata"}}}});
  login.Login();
  engine::backend::Connection::Drain(5);
  EXPECT_TRUE(P::m_isLoginOk);
  EXPECT_EQ(P::LoginBackendId, "P1");
  EXPECT_EQ(P::playerName.value_or(""), "Ana");
  // Each answer starts the next request, so the order of the routes shows the chain. Only the
  // first three are compared, which leaves room for requests that follow the player-data read.
  std::vector<std::string> order;
  for (const auto& r : fake->Requests()) order.push_back(r.route);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
            (std::vector<std::string>{"login", "title-data", "player-data-read"}));
  EXPECT_EQ(fake->Requests("title-data")[0].body["keys"], nlohmann::json::array({"InitialUserData"}));

  P::ResetToStartValues();
  fake->Answer("login", {{"error", {{"code", 1007}, {"name", "RateLimited"}, {"message", "slow down"}}}}, 429);
  // Set by hand, so that finding it false afterwards proves the failed login cleared it; left set,
  // the game would still count as logging in.
  P::attemptingToLogin = true;
  login.Login();
  engine::backend::Connection::Drain(5);
  EXPECT_FALSE(P::m_isLoginOk);
  EXPECT_FALSE(P::attemptingToLogin);
  EXPECT_TRUE(engine::Log::Contains("Something went wrong with your first API call.  :("));
  EXPECT_TRUE(engine::Log::Contains("RateLimited"));
}

TEST_F(BackendLoginTest, SubmitNameTrimsAndReportsATakenName) {
  // Spaces and the tab are cut only from the ends and only in what is sent; the space inside the
  // name and the accented letter stay.
  P::playerName = "  Ana Pérez \t";
  login.SubmitName();
  engine::backend::Connection::Drain(5);
  EXPECT_EQ(fake->Requests("display-name")[0].body["displayName"], "Ana Pérez");
  EXPECT_EQ(P::playerName.value_or(""), "  Ana Pérez \t") << "the profile keeps the untrimmed text";
  EXPECT_TRUE(engine::Log::Contains("Updated player name"));

  // The profile takes the new name even though the service refuses it: after this answer
  // playerName is "Luis" and the refusal appears only in the log.
  fake->Answer("display-name", {{"error", {{"code", 1058}, {"name", "NameNotAvailable"}, {"message", "taken"}}}}, 409);
  login.SubmitName("Luis");
  engine::backend::Connection::Drain(5);
  EXPECT_EQ(P::playerName.value_or(""), "Luis");
  EXPECT_TRUE(engine::Log::Contains("Name is already taken, please pick another name"));
}

TEST_F(BackendLoginTest, AStartWithoutTheServiceIsTunedByTheLastTitleDataReceived) {
  auto tuning = [] {
    return std::vector<int>{P::sky_BeginNightMeters,       P::sky_EndNightMeters, P::min_DiamantitosTimeBetween,
                            P::max_DiamantitosTimeBetween, P::min_EnemiesProb,    P::max_EnemiesProb};
  };
  // Never reached the service: the title data the game ships with.
  engine::backend::Connection::Close();
  // No drain follows this login: with the connection closed there is no answer to wait for, and
  // the tuning is in place when Login returns.
  P::m_isLoginOk = false;
  login.Login();
  EXPECT_EQ(tuning(), (std::vector<int>{100, 200, 10, 60, 72, 75}));

  // Once an answer came, that answer is what later offline starts use.
  fake = &testsupport::FakeBackend::Install();
  P::m_isLoginOk = true;
  login.OnTitleData(TitleData({{"minVersion", "1.0.0"},
                               {"sky_BeginNightMeters", 150},
                               {"sky_EndNightMeters", 500},
                               {"min_DiamantitosTimeBetween", 20},
                               {"max_DiamantitosTimeBetween", 40},
                               {"min_EnemiesProb", 50},
                               {"max_EnemiesProb", 90}}));
  // Clears the tuning held in memory, so the values checked after the next login can only come
  // from the stored record.
  P::ResetToStartValues();
  engine::backend::Connection::Close();
  login.Login();
  EXPECT_EQ(tuning(), (std::vector<int>{150, 500, 20, 40, 50, 90}));
  EXPECT_FALSE(P::m_isLoginOk);

  // A record the version check refuses is not kept.
  fake = &testsupport::FakeBackend::Install();
  P::m_isLoginOk = true;
  // The installed version is 1.2.0, so a minimum of 9.0.0 is refused. The store must still hold
  // the earlier record with its 150, not this one's 300.
  login.OnTitleData(TitleData({{"minVersion", "9.0.0"}, {"sky_BeginNightMeters", 300}, {"sky_EndNightMeters", 400}}));
  EXPECT_EQ(nlohmann::json::parse(P::Store().GetString(zupi::TitleDataCache::kStoreKey))["sky_BeginNightMeters"], 150);
}

TEST_F(BackendLoginTest, ANewAccountTakesTheDevicesNameAndTheServiceHearsIt) {
  P::m_isLoginOk = false;
  P::playerName = "Zupi_ab12cd34";  // what the first start named the player
  // The profile in this answer has no display name. The local name therefore stays and is sent to
  // the service, where an existing name would replace the local one.
  fake->Answer("login", {{"playerId", "P1"}, {"sessionToken", "t"}, {"profile", {{"playerId", "P1"}}}});
  login.Login();
  engine::backend::Connection::Drain(5);
  EXPECT_EQ(P::playerName.value_or(""), "Zupi_ab12cd34");
  ASSERT_EQ(fake->Requests("display-name").size(), 1u);
  EXPECT_EQ(fake->Requests("display-name")[0].body["displayName"], "Zupi_ab12cd34");

  // An account that has a name keeps it, and nothing is pushed.
  P::m_isLoginOk = false;
  fake->Answer("login",
               {{"playerId", "P1"}, {"sessionToken", "t"}, {"profile", {{"playerId", "P1"}, {"displayName", "Ana"}}}});
  login.Login();
  engine::backend::Connection::Drain(5);
  EXPECT_EQ(P::playerName.value_or(""), "Ana");
  // Still the one request from the first login.
  EXPECT_EQ(fake->Requests("display-name").size(), 1u);
}

}  // namespace
