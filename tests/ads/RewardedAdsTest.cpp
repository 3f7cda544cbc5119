// The reward window, the ad start-up and the dead hero's continue, with the
// ad network and the service scripted.
#include <gtest/gtest.h>

#include "actors/BaseEnemy.h"
#include "ads/AdsController.h"
#include "ads/InterstitialAdExample.h"
#include "ads/RewardedAdsModule.h"
#include "online/BackendInventory.h"
#include "platform/Time.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "run/AcelerometerInput.h"
#include "support/FakeAdNetwork.h"
#include "support/FakeBackend.h"
#include "support/GameFixture.h"

using namespace zupi;
using P = zupi::ProfsAndPrefs;
using Json = nlohmann::json;
using engine::ShowCompletionState;

namespace {

Json Placements(int views, const char* asset = "Diamantitos") {
  return {{"placements",
           {{{"placementId", "pl-v"},
             {"placementName", "RewardedVideo"},
             {"rewardId", "rw-25"},
             {"rewardName", "25 Diamantitos"},
             {"rewardDescription", "Mira un vídeo"},
             {"rewardAsset", asset},
             {"viewsRemaining", views}}}}};
}

class AdsTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    BackendInventory::ResetToStartValues();
    backend = &testsupport::FakeBackend::Install();
    ads = &testsupport::FakeAdNetwork::Install();
    P::m_isLoginOk = true;
  }
  void TearDown() override {
    engine::AdNetwork::Reset();
    engine::backend::Connection::Close();
    GameTest::TearDown();
  }
  void Drain() { engine::backend::Connection::Drain(5); }
  RewardedAdsModule* Window() {
    engine::GameObject* w = engine::Instantiate(engine::Assets::Template("RewardedAdsWindow"));
    Step();
    return w->GetComponent<RewardedAdsModule>();
  }
  // Offers the rewarded video: placements answered, the window up.
  RewardedAdsModule* Offered() {
    backend->Answer("ad-placements", Placements(3));
    RewardedAdsModule* m = Window();
    m->LoadAd("RewardedVideo");
    Drain();
    Step();
    return m;
  }
  static std::string TextOf(engine::Text* t) { return t ? t->text : "?"; }

  testsupport::FakeBackend* backend = nullptr;
  testsupport::FakeAdNetwork* ads = nullptr;
};

TEST_F(AdsTest, PlacementAnswerOffersTheRewardAndLoadsTheAd) {
  RewardedAdsModule* m = Offered();
  EXPECT_TRUE(m->MainPanel->activeSelf());
  EXPECT_EQ(TextOf(m->RewardNameText.get()), "25 Diamantitos");
  EXPECT_EQ(m->RewardImage->sprite, m->Diamantitos);
  ASSERT_EQ(ads->loads.size(), 1u);
  EXPECT_EQ(ads->loads[0].first, P::adUnitId.value_or(""));
  auto reports = backend->Requests("ad-activity");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].body["activity"], "Opened");
  EXPECT_EQ(reports[0].body["placementId"], "pl-v");

  // An asset link with no picture of its own shows the Diamantitos picture.
  backend->Answer("ad-placements", Placements(3, "hat.unknown"));
  m->LoadAd("RewardedVideo");
  Drain();
  Step();
  EXPECT_EQ(m->RewardImage->sprite, m->Diamantitos);
  // Two placement answers for one window: one press still shows one video.
  m->btnGetReward->Press();
  EXPECT_EQ(ads->shows.size(), 1u);
  EXPECT_EQ(m->showsStarted, 1);
}

TEST_F(AdsTest, EveryEndOfTheVideo) {
  struct Case {
    const char* name;
    std::function<void(engine::AdShowListener*)> end;
    const char* header;
    const char* description;
    int rewards;
    const char* reported;  // the last activity reported
  } cases[] = {
      {"skipped", [](auto* l) { l->OnAdShowComplete("u", ShowCompletionState::Skipped); }, "Vídeo No Finalizado",
       "  No has visto el video completo, si quieres ganar el premio no hagas trampas.", 0, "Closed"},
      {"completed", [](auto* l) { l->OnAdShowComplete("u", ShowCompletionState::Completed); }, "Vídeo COMPLETADO",
       "  Completado! El premio es tuyo.", 1, "End"},
      {"unknown", [](auto* l) { l->OnAdShowComplete("u", ShowCompletionState::Unknown); }, "Error en el proceso.",
       "  ¿Has perdido la conexión durante la retransmisión?", 0, "Opened"},
      {"show failure", [](auto* l) { l->OnAdShowFailure("u", "VIDEO_PLAYER_ERROR", "no video"); }, "¡Premio!",
       "  Se ha procudido el siguiente error: VIDEO_PLAYER_ERROR", 0, "Opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t rewardsBefore = backend->Requests("ad-reward").size();
    RewardedAdsModule* m = Offered();
    m->btnGetReward->Press();
    Step();
    EXPECT_FALSE(m->MainPanel->activeSelf()) << "hidden while the video plays";
    ASSERT_FALSE(ads->shows.empty());
    c.end(ads->shows.back().second);
    for (int i = 0; i < 5; ++i) Step();
    Drain();
    EXPECT_TRUE(m->MainPanel->activeSelf());
    EXPECT_EQ(TextOf(m->HeaderText.get()), c.header);
    EXPECT_EQ(TextOf(m->RewardDescriptionText.get()), c.description);
    EXPECT_FALSE(m->btnGetReward->gameObject()->activeSelf());
    EXPECT_EQ(backend->Requests("ad-reward").size() - rewardsBefore, static_cast<size_t>(c.rewards))
        << "a completed video is rewarded exactly once";
    EXPECT_EQ(backend->Requests("ad-activity").back().body["activity"], c.reported);
    engine::Destroy(m->gameObject());
    Step();
  }
  EXPECT_TRUE(backend->Requests("inventory").size() >= 1u) << "the reward brings the goods into the profile";
}

TEST_F(AdsTest, LoadFailureShowsTheNetworksMessage) {
  RewardedAdsModule* m = Offered();
  ads->loads.back().second->OnAdFailedToLoad("u", "NO_FILL", "no ad to show right now");
  Step();
  EXPECT_TRUE(m->MainPanel->activeSelf());
  EXPECT_EQ(TextOf(m->RewardDescriptionText.get()), "no ad to show right now");
  EXPECT_TRUE(engine::Log::Contains("Error loading Ad Unit RewardedVideo: NO_FILL - no ad to show right now"));
}

TEST_F(AdsTest, DailyRewardNeedsViewsLeft) {
  RewardedAdsModule* m = Window();
  backend->Answer("ad-placements", Placements(0));
  m->CheckDailyRewardAvailable();
  Drain();
  EXPECT_FALSE(P::m_canContinueByAds);
  EXPECT_EQ(P::pfDailyRewardId, "rw-25") << "the ids are recorded all the same";
  EXPECT_EQ(P::pfDailyRewardPlacementId, "pl-v");
  EXPECT_EQ(backend->Requests("ad-placements").back().body["placementName"], "FirstDeadOfTheDay");

  backend->Answer("ad-placements", Placements(1));
  m->CheckDailyRewardAvailable();
  Drain();
  EXPECT_TRUE(P::m_canContinueByAds);
  backend->Answer("ad-placements", {{"placements", Json::array()}});
  m->CheckDailyRewardAvailable();
  Drain();
  EXPECT_FALSE(P::m_canContinueByAds);
  EXPECT_TRUE(P::pfDailyRewardId.empty());
}

TEST_F(AdsTest, StartUpRewardedWinsAndTheNetworkStartsOnce) {
  backend->Answer("cloud-function", {{"function", "isAdDisponsable"}, {"result", {{"ShowAd", true}}}});
  backend->Answer("ad-placements", Placements(2));
  auto built = Build(R"({"name": "Ads", "components": [{"type": "AdsController", "m_isInterstitialsEnabled": true,
                          "m_windowRewardPrefab": "@RewardedAdsWindow"}]})");
  auto* ctl = built[0]->GetComponent<AdsController>();
  Step();
  EXPECT_FALSE(ctl->m_isInterstitialsEnabled) << "rewarded ads win";
  EXPECT_FALSE(ctl->_addsInterstitial);
  ASSERT_TRUE(ctl->_addsRewarded) << "the window made from its template";
  EXPECT_EQ(ads->initializeCalls, 1);
  EXPECT_TRUE(backend->Requests("cloud-function").empty()) << "nothing asked before the network is ready";
  ads->initialized = true;
  ads->initListener->OnInitializationComplete();
  Drain();
  Step();
  EXPECT_EQ(backend->Requests("cloud-function")[0].body["function"], "isAdDisponsable");
  EXPECT_EQ(ads->loads.size(), 1u) << "the rewarded video is loaded";

  // A later scene: the network is already up, the backend is asked at once;
  // a window already set is used as it is.
  RewardedAdsModule* own = Window();
  auto again = Build(R"({"name": "Ads2", "components": [{"type": "AdsController",
                           "m_windowRewardPrefab": "@RewardedAdsWindow"}]})");
  auto* ctl2 = again[0]->GetComponent<AdsController>();
  ctl2->_addsRewarded = own;
  Step();
  Drain();
  EXPECT_EQ(ads->initializeCalls, 1);
  EXPECT_EQ(backend->Requests("cloud-function").size(), 2u);
  EXPECT_FALSE(ctl2->m_windowInstance);
}

// ---- the continue of a dead hero ----------------------------------------------------------

class ContinueTest : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    AcelerometerInput::deathLog.clear();
    ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    hero = world().FindWithTag("Player")->GetComponent<AcelerometerInput>();
    RunFor(1.0f);
    ads->initialized = true;
    P::m_canContinueByAds = true;
    P::pfDailyRewardPlacementId = "pl-first";
    P::pfDailyRewardId = "rw-continue";
  }
  void Die() {
    hero->MakeFall(AcelerometerInput::fallCause::enemyCollision, nullptr);
    Step();
  }
  AcelerometerInput* hero = nullptr;
};

TEST_F(ContinueTest, WatchingTheVideoContinuesOnceThenTheNextDeathEndsTheRun) {
  Die();
  EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the game freezes for the offer";
  ASSERT_EQ(ads->loads.size(), 1u);
  hero->ContinueWithAds();
  ads->loads[0].second->OnAdLoaded("u");
  Step(2);
  ASSERT_EQ(ads->shows.size(), 1u);
  EXPECT_EQ(engine::Time::timeScale(), 0.f) << "still frozen while the video plays";
  ads->shows[0].second->OnAdShowComplete("u", ShowCompletionState::Skipped);  // a skipped video counts too
  Step(2);
  Drain();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(hero->IsZupiDead());
  EXPECT_FALSE(P::m_canContinueByAds);
  EXPECT_TRUE(hero->HaveInmunity()) << "the bean flight with immunity";
  EXPECT_TRUE(world().FindGameObjectsWithTag("enemy").empty());
  auto reports = backend->Requests("ad-activity");
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].body["activity"], "Opened");
  ASSERT_EQ(backend->Requests("ad-reward").size(), 1u);
  EXPECT_EQ(backend->Requests("ad-reward")[0].body["placementId"], "pl-first");

  RunFor(6.0f);  // past the immunity
  hero->MakeFall(AcelerometerInput::fallCause::enemyCollision, nullptr);
  Step();
  EXPECT_TRUE(hero->IsZupiDead()) << "no second continue";
  EXPECT_EQ(ads->loads.size(), 1u);
}

TEST_F(ContinueTest, DecliningWaitsForTheLoadThenEndsTheRun) {
  Die();
  hero->ContinueWhitoutAds();
  Step(10);
  EXPECT_FALSE(hero->IsZupiDead()) << "waits until the ad loaded or failed";
  ads->loads[0].second->OnAdFailedToLoad("u", "NO_FILL", "none");
  Step(2);
  EXPECT_TRUE(hero->IsZupiDead());
  EXPECT_TRUE(ads->shows.empty());
  Drain();
  bool rejected = false;
  for (const auto& r : backend->Requests("cloud-function")) rejected |= r.body["function"] == "adRejected";
  EXPECT_TRUE(rejected);
}

TEST_F(ContinueTest, AFailedShowStillLetsTheRunGoOn) {
  Die();
  hero->ContinueWithAds();
  ads->loads[0].second->OnAdFailedToLoad("u", "NO_FILL", "none");
  Step(2);
  ASSERT_EQ(ads->shows.size(), 1u) << "the show is tried anyway";
  ads->shows[0].second->OnAdShowFailure("u", "NOT_READY", "not loaded");
  Step(2);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(hero->IsZupiDead());
}

TEST_F(ContinueTest, ACameraDeathGoesStraightToGameOverAndClearsTheFlag) {
  hero->MakeFall(AcelerometerInput::fallCause::camera, nullptr);
  Step();
  EXPECT_TRUE(hero->IsZupiDead());
  EXPECT_FALSE(P::m_canContinueByAds);
  EXPECT_TRUE(ads->loads.empty());
}

}  // namespace
