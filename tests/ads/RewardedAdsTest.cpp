// The reward window, the ad start-up and the dead hero's continue, with the
// ad network and the service scripted.
#include <gtest/gtest.h>

#include "actors/BaseEnemy.h"
#include "ads/AdsController.h"
#include "ads/InterstitialAdExample.h"
#include "ads/RewardedAdsModule.h"
#include "online/BackendInventory.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "run/AcelerometerInput.h"
#include "run/GameHUD.h"
#include "support/FakeAdNetwork.h"
#include "support/FakeBackend.h"
#include "support/GameFixture.h"

using namespace zupi;
using P = zupi::ProfsAndPrefs;
using Json = nlohmann::json;
using engine::ShowCompletionState;

namespace {

// The service's answer to a placement request, with a single placement in it. With views at 0 the
// placement is still listed but used up, which is a different case from an empty placements list.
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
  // The fakes are installed before a test builds any window or controller, so whatever it creates
  // talks to them. The login flag is set by hand because no login runs here.
  void SetUp() override {
    GameTest::SetUp();
    BackendInventory::ResetToStartValues();
    backend = &testsupport::FakeBackend::Install();
    ads = &testsupport::FakeAdNetwork::Install();
    P::m_isLoginOk = true;
  }
  // The network and the connection are reached through static calls, so they would outlast this
  // fixture and leak into the next test. They are put back before the base class does its own
  // teardown.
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
  // Placements answered, the video asked for.
  RewardedAdsModule* Asked() {
    // The answer has to be scripted before LoadAd asks for it. On return the video's load is still
    // open: the caller ends it through the listener, the second half of the last entry in
    // ads->loads.
    backend->Answer("ad-placements", Placements(3));
    RewardedAdsModule* m = Window();
    m->LoadAd("RewardedVideo");
    Drain();
    Step();
    return m;
  }
  // Leaves the session's pop-up flag as it finds it, so the panel opens only if no window has
  // popped up before. Offered clears the flag first.
  RewardedAdsModule* Loaded() {
    RewardedAdsModule* m = Asked();
    ads->loads.back().second->OnAdLoaded("u");
    Step();
    return m;
  }
  // Offers the rewarded video as at the first menu of a session: the video loaded, the window up.
  RewardedAdsModule* Offered() {
    RewardedAdsModule::poppedUpThisSession = false;
    return Loaded();
  }
  // A missing text object gives "?", so the comparison fails with a readable message instead of
  // crashing on a null pointer.
  static std::string TextOf(engine::Text* t) { return t ? t->text : "?"; }

  testsupport::FakeBackend* backend = nullptr;
  testsupport::FakeAdNetwork* ads = nullptr;
};

TEST_F(AdsTest, PlacementAnswerOffersTheRewardAndLoadsTheAd) {
  RewardedAdsModule* m = Asked();
  EXPECT_FALSE(m->MainPanel->activeSelf()) << "no pop-up before a video is in";
  EXPECT_FALSE(m->btnGetReward->interactable);
  ads->loads.back().second->OnAdLoaded("u");
  Step();
  EXPECT_TRUE(m->MainPanel->activeSelf());
  EXPECT_TRUE(m->btnGetReward->interactable);
  EXPECT_EQ(TextOf(m->RewardNameText.get()), "25 Diamantitos");
  EXPECT_EQ(m->RewardImage->sprite, m->Diamantitos);
  ASSERT_EQ(ads->loads.size(), 1u);
  EXPECT_EQ(ads->loads[0].first, P::adUnitId.value_or(""));
  auto reports = backend->Requests("ad-activity");
  // One report for one opened video, carrying the placement id from the service's answer and not
  // the name given to LoadAd.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].body["activity"], "Opened");
  EXPECT_EQ(reports[0].body["placementId"], "pl-v");

  // An asset link with no picture of its own shows the Diamantitos picture.
  backend->Answer("ad-placements", Placements(3, "hat.unknown"));
  m->LoadAd("RewardedVideo");
  Drain();
  Step();
  EXPECT_EQ(m->RewardImage->sprite, m->Diamantitos);
  ads->loads.back().second->OnAdLoaded("u");
  Step();
  // Two placement answers for one window: one press still shows one video.
  m->btnGetReward->Press();
  EXPECT_EQ(ads->shows.size(), 1u);
  EXPECT_EQ(m->showsStarted, 1);
}

// Each row plays the same offer up to the running video and then ends it in its own way through
// the show listener. A row whose last report is "Opened" expects that ending to send no further
// activity.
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
      {"video gone", [](auto* l) { l->OnAdShowFailure("u", "NOT_READY", "not loaded"); }, "¡Premio!",
       RewardedAdsModule::kNoVideoNotice, 0, "Opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests pile up in one backend over all the rows, so each row counts only its own. After
    // the completed row the total is 1, and the next row reads 1 - 1 = 0.
    size_t rewardsBefore = backend->Requests("ad-reward").size();
    RewardedAdsModule* m = Offered();
    m->btnGetReward->Press();
    Step();
    EXPECT_FALSE(m->MainPanel->activeSelf()) << "hidden while the video plays";
    ASSERT_FALSE(ads->shows.empty());
    c.end(ads->shows.back().second);
    // The extra steps and the drain give a second reward request time to show up, so a count of 1
    // really means once.
    for (int i = 0; i < 5; ++i) Step();
    Drain();
    EXPECT_TRUE(m->MainPanel->activeSelf());
    EXPECT_EQ(TextOf(m->HeaderText.get()), c.header);
    EXPECT_EQ(TextOf(m->RewardDescriptionText.get()), c.description);
    EXPECT_FALSE(m->btnGetReward->gameObject()->activeSelf());
    EXPECT_EQ(backend->Requests("ad-reward").size() - rewardsBefore, static_cast<size_t>(c.rewards))
        << "a completed video is rewarded exactly once";
    EXPECT_EQ(backend->Requests("ad-activity").back().body["activity"], c.reported);
    // The window goes before the next row builds its own, so no two windows are alive together.
    engine::Destroy(m->gameObject());
    Step();
  }
  // Checked once for the whole table, since the completed row is the only one that earns a reward.
  EXPECT_TRUE(backend->Requests("inventory").size() >= 1u) << "the reward brings the goods into the profile";
}

TEST_F(AdsTest, WithoutAVideoNothingPopsUpAndTheButtonIsGone) {
  // The placement is answered, so the reward itself is known and only the video is missing.
  RewardedAdsModule* m = Asked();
  ads->loads.back().second->OnAdFailedToLoad("u", "NO_FILL", "no ad to show right now");
  Step();
  EXPECT_FALSE(m->MainPanel->activeSelf());
  EXPECT_FALSE(m->btnGetReward->gameObject()->activeSelf()) << "nothing to press that could only fail";
  EXPECT_EQ(TextOf(m->RewardDescriptionText.get()), RewardedAdsModule::kNoVideoNotice);
  // The log names the placement that was asked for, not the "u" handed to the callback.
  EXPECT_TRUE(engine::Log::Contains("Error loading Ad Unit RewardedVideo: NO_FILL - no ad to show right now"));
}

TEST_F(AdsTest, TheWindowPopsUpByItselfOnceASession) {
  RewardedAdsModule* first = Offered();
  ASSERT_TRUE(first->MainPanel->activeSelf());
  // The pop-up flag is static, so it outlives the window destroyed here. The second window comes
  // from Loaded and not from Offered, which would clear the flag.
  engine::Destroy(first->gameObject());
  Step();
  // Back in the menu after a run: a new window, a video loaded again.
  RewardedAdsModule* again = Loaded();
  EXPECT_FALSE(again->MainPanel->activeSelf());
  EXPECT_TRUE(again->btnGetReward->interactable) << "the video is there for whoever opens the window";
}

// The same window gets three answers in turn: a placement with no views left, one with a view
// left, and no placement at all. The continue is allowed only by the second.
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
  // The flag and the reward id are both set at this point, so the checks show that an empty list
  // clears them and does not merely leave them alone.
  backend->Answer("ad-placements", {{"placements", Json::array()}});
  m->CheckDailyRewardAvailable();
  Drain();
  EXPECT_FALSE(P::m_canContinueByAds);
  EXPECT_TRUE(P::pfDailyRewardId.empty());
}

TEST_F(AdsTest, StartUpRewardedWinsAndTheNetworkStartsOnce) {
  backend->Answer("cloud-function", {{"function", "isAdDisponsable"}, {"result", {{"ShowAd", true}}}});
  backend->Answer("ad-placements", Placements(2));
  // Interstitials are switched on and a reward window is given as well, so the controller has to
  // choose between the two.
  auto built = Build(R"({"name": "Ads", "components": [{"type": "AdsController", "m_isInterstitialsEnabled": true,
                          "m_windowRewardPrefab": "@RewardedAdsWindow"}]})");
  auto* ctl = built[0]->GetComponent<AdsController>();
  Step();
  EXPECT_FALSE(ctl->m_isInterstitialsEnabled) << "rewarded ads win";
  EXPECT_FALSE(ctl->_addsInterstitial);
  ASSERT_TRUE(ctl->_addsRewarded) << "the window made from its template";
  EXPECT_EQ(ads->initializeCalls, 1);
  EXPECT_TRUE(backend->Requests("cloud-function").empty()) << "nothing asked before the network is ready";
  // The flag is set along with the callback because it stays up for the second controller below,
  // which gets no callback of its own and must find the network ready.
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
  // The window is set before the controller's first step. The empty m_windowInstance at the end
  // shows that the template was then left unused.
  ctl2->_addsRewarded = own;
  Step();
  Drain();
  EXPECT_EQ(ads->initializeCalls, 1);
  // One request for each controller, while the network itself was started only by the first.
  EXPECT_EQ(backend->Requests("cloud-function").size(), 2u);
  EXPECT_FALSE(ctl2->m_windowInstance);
}

// ---- the continue of a dead hero ----------------------------------------------------------

class ContinueTest : public AdsTest {
 protected:
  // Runs in the real level scene, not a miniature. The continue flag and the two ids are set by
  // hand in place of a daily reward check, and the reward request must later carry these same ids.
  void SetUp() override {
    AdsTest::SetUp();
    AcelerometerInput::deathLog.clear();
    // A fatal failure here keeps the test body from running, so a scene that does not load never
    // leads to the use of a missing player.
    ASSERT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    hero = world().FindWithTag("Player")->GetComponent<AcelerometerInput>();
    RunFor(1.0f);
    ads->initialized = true;
    P::m_canContinueByAds = true;
    P::pfDailyRewardPlacementId = "pl-first";
    P::pfDailyRewardId = "rw-continue";
  }
  // With the continue flag set, this cause opens the offer instead of ending the run: time stops,
  // a video starts loading, and IsZupiDead stays false until the offer is settled.
  void Die() {
    hero->MakeFall(AcelerometerInput::fallCause::enemyCollision, nullptr);
    Step();
  }
  // Out of the bottom of the view, falling: what the camera kills.
  void DropOutOfView() {
    // Measured from where the camera is now, since it need not be at its starting height.
    engine::Vector3 cam = engine::Camera::main()->transform().position();
    hero->transform().SetPosition({0, cam.y - 20, 0});
    hero->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -5});
  }
  AcelerometerInput* hero = nullptr;
};

TEST_F(ContinueTest, WatchingTheVideoContinuesOnceThenTheNextDeathEndsTheRun) {
  Die();
  EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the game freezes for the offer";
  ASSERT_EQ(ads->loads.size(), 1u);
  // He accepts before the video is in. The choice is remembered, and the show starts only after
  // the load has answered.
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

  // The immunity has to run out first, or the collision below would prove nothing about the
  // continue being used up.
  RunFor(6.0f);  // past the immunity
  hero->MakeFall(AcelerometerInput::fallCause::enemyCollision, nullptr);
  Step();
  EXPECT_TRUE(hero->IsZupiDead()) << "no second continue";
  // The continue cleared the flag, so the second death asks for no video and the count stays at
  // the first load.
  EXPECT_EQ(ads->loads.size(), 1u);
}

TEST_F(ContinueTest, APauseAndResumeDuringTheVideoLeaveItFrozen) {
  auto* hud = world().FindWithTag("GameCanvasHud")->GetComponent<GameHUD>();
  Die();
  // Accepts through the HUD this time, where the other tests call the hero directly.
  hud->ViewAdds(true);
  ads->loads[0].second->OnAdLoaded("u");
  Step(2);
  ASSERT_EQ(ads->shows.size(), 1u);
  // Two toggles make a pause and a resume. The resume sets the game running again but must leave
  // the time scale at 0; only the end of the video releases it.
  hud->PauseStartToggle();
  hud->PauseStartToggle();
  EXPECT_TRUE(hud->m_GameRuning);
  EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the video is still playing";
  ads->shows[0].second->OnAdShowComplete("u", ShowCompletionState::Completed);
  Step(2);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(ContinueTest, DecliningWaitsForTheLoadThenEndsTheRun) {
  Die();
  // The refusal also has to wait for the load to answer. Ten steps without an answer change
  // nothing, and then a failed load ends the wait.
  hero->ContinueWhitoutAds();
  Step(10);
  EXPECT_FALSE(hero->IsZupiDead()) << "waits until the ad loaded or failed";
  ads->loads[0].second->OnAdFailedToLoad("u", "NO_FILL", "none");
  Step(2);
  EXPECT_TRUE(hero->IsZupiDead());
  EXPECT_TRUE(ads->shows.empty());
  Drain();
  bool rejected = false;
  // Other functions may have been asked for as well, so every request is looked through instead of
  // counting on a position in the list.
  for (const auto& r : backend->Requests("cloud-function")) rejected |= r.body["function"] == "adRejected";
  EXPECT_TRUE(rejected);
}

// Neither the failed load nor the failed show costs the player his continue: once he has accepted,
// the run goes on whatever the network does.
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

TEST_F(ContinueTest, NoSecondDeathStartsWhileTheDecisionIsPending) {
  Die();
  // A second cause while the first is undecided, once by a direct call and once through the
  // camera's own check. Neither may end the run or replace the first cause.
  hero->MakeFall(AcelerometerInput::fallCause::camera, nullptr);
  DropOutOfView();  // and the camera's own look
  Step(3);
  EXPECT_FALSE(hero->IsZupiDead()) << "the run must not end under the offer";
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // The log is still empty because a death is entered only once the offer is turned down.
  EXPECT_TRUE(AcelerometerInput::deathLog.empty());

  hero->ContinueWhitoutAds();
  ads->loads[0].second->OnAdFailedToLoad("u", "NO_FILL", "none");
  Step(2);
  EXPECT_EQ(AcelerometerInput::deathLog, (std::vector<std::string>{"enemyCollision"})) << "one death, the first";
}

TEST_F(ContinueTest, TheCameraStillKillsAfterAContinue) {
  Die();
  hero->ContinueWithAds();
  ads->loads[0].second->OnAdLoaded("u");
  Step(2);
  // The drop is tried first while the video plays, when the camera must not kill. He is then put
  // back in view, so that the end of the video does not find him outside it.
  DropOutOfView();  // during the video: not yet
  Step(3);
  hero->transform().SetPosition({0, engine::Camera::main()->transform().position().y, 0});  // back in view
  ads->shows[0].second->OnAdShowComplete("u", ShowCompletionState::Completed);
  Step(2);
  ASSERT_FALSE(hero->IsZupiDead());
  // This comes only a few steps after the continue, so the immunity it brings does not hold off
  // the camera.
  DropOutOfView();
  Step(3);
  EXPECT_TRUE(hero->IsZupiDead());
  // The first death was undone by the continue and never reaches the log, so the camera's is the
  // only entry.
  EXPECT_EQ(AcelerometerInput::deathLog, (std::vector<std::string>{"camera"}));
}

// The fixture has set the continue flag, so it is the cause alone that rules out the offer: no
// video is loaded, and the flag is used up all the same.
TEST_F(ContinueTest, ACameraDeathGoesStraightToGameOverAndClearsTheFlag) {
  hero->MakeFall(AcelerometerInput::fallCause::camera, nullptr);
  Step();
  EXPECT_TRUE(hero->IsZupiDead());
  EXPECT_FALSE(P::m_canContinueByAds);
  EXPECT_TRUE(ads->loads.empty());
}

}  // namespace
