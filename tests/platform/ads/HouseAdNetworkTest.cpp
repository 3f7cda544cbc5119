// The game's own ad network: its settings drive every outcome, callbacks come
// on later frames, and a shown ad is a card that counts down on real time.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/ads/HouseAdNetwork.h"
#include "support/EngineFixture.h"

namespace {

using engine::HouseAdNetwork;
using engine::HouseAdSettings;
using engine::ShowCompletionState;

// Flattens the three listener interfaces into one ordered list of short strings, so a test can
// check both what arrived and when. Error codes are kept after the tag, while unit ids and
// messages are dropped.
struct Recorder : engine::AdInitListener, engine::AdLoadListener, engine::AdShowListener {
  std::vector<std::string> events;
  void OnInitializationComplete() override { events.push_back("init"); }
  void OnInitializationFailed(const std::string& e, const std::string&) override { events.push_back("initfail " + e); }
  void OnAdLoaded(const std::string&) override { events.push_back("loaded"); }
  void OnAdFailedToLoad(const std::string&, const std::string& e, const std::string&) override {
    events.push_back("loadfail " + e);
  }
  void OnAdShowStart(const std::string&) override { events.push_back("start"); }
  void OnAdShowClick(const std::string&) override { events.push_back("click"); }
  // Any state other than Completed or Skipped is recorded as "unknown".
  void OnAdShowComplete(const std::string&, ShowCompletionState s) override {
    events.push_back(s == ShowCompletionState::Completed ? "completed"
                     : s == ShowCompletionState::Skipped ? "skipped"
                                                         : "unknown");
  }
  void OnAdShowFailure(const std::string&, const std::string& e, const std::string&) override {
    events.push_back("showfail " + e);
  }
  // Gives an empty string before the first event, since back() on an empty vector is undefined.
  std::string last() const { return events.empty() ? "" : events.back(); }
};

class HouseAdNetworkTest : public testsupport::EngineTest {
 protected:
  // The network goes first, while the world and rec still exist, because it was handed pointers to
  // rec.
  void TearDown() override {
    engine::AdNetwork::Reset();
    EngineTest::TearDown();
  }
  HouseAdNetwork& Network(const char* spec = "") {
    HouseAdSettings s;
    std::string error;
    EXPECT_TRUE(HouseAdSettings::Parse(spec, s, error)) << error;
    auto n = std::make_unique<HouseAdNetwork>(s);
    // Taken before the move, which leaves n null. The reference stays good only as long as
    // AdNetwork keeps this network.
    HouseAdNetwork& ref = *n;
    engine::AdNetwork::Use(std::move(n));
    return ref;
  }
  // The load's result is not checked here, because the fill=0 case needs it to fail. A failed
  // ASSERT leaves only this helper, so the calling test would carry on without a load.
  void Ready(HouseAdNetwork& n) {
    n.Initialize("game", true, true, &rec);
    RunFor(0.5f);
    ASSERT_TRUE(n.IsInitialized());
    n.Load("unit", &rec);
    RunFor(0.6f);
  }
  engine::HouseAdCard* Card() {
    // An object marked for destruction can still be listed, so it is passed over and counts as
    // gone.
    for (const auto& o : world().objects())
      if (auto* c = o->GetComponent<engine::HouseAdCard>(); c && !o->markedForDestroy()) return c;
    return nullptr;
  }
  Recorder rec;
};

TEST_F(HouseAdNetworkTest, SettingsParse) {
  HouseAdSettings s;
  std::string error;
  EXPECT_TRUE(HouseAdSettings::Parse("fill=0.25,delay=1,length=4,skip=2,show=unknown,init=0", s, error));
  EXPECT_EQ(s.fillRate, 0.25);
  EXPECT_EQ(s.videoLength, 4.f);
  EXPECT_EQ(s.showOutcome, "unknown");
  // NaN is worth its own case: it compares false against both bounds, so a check for "below 0 or
  // above 1" would let it through.
  for (const char* bad : {"fill=2", "delay=-1", "show=maybe", "colour=red", "length=0", "fill=nan"})
    EXPECT_FALSE(HouseAdSettings::Parse(bad, s, error)) << bad;
}

TEST_F(HouseAdNetworkTest, CallbacksComeLaterAndInOrder) {
  HouseAdNetwork& n = Network("init=0.2,delay=0.5");
  // Loading before Initialize still gets an answer, but one frame later.
  n.Load("unit", &rec);
  EXPECT_TRUE(rec.events.empty()) << "never inside the call";
  Step();
  EXPECT_EQ(rec.last(), "loadfail NOT_INITIALIZED");
  n.Initialize("game", true, true, &rec);
  // With init=0.2, 0.1 s is too early and the 0.3 s reached below is enough.
  RunFor(0.1f);
  EXPECT_FALSE(n.IsInitialized());
  RunFor(0.2f);
  EXPECT_EQ(rec.last(), "init");
  n.Show("unit", &rec);
  Step();
  EXPECT_EQ(rec.last(), "showfail NOT_READY") << "nothing loaded yet";
  n.Load("unit", &rec);
  RunFor(0.6f);
  EXPECT_EQ(rec.last(), "loaded");
}

TEST_F(HouseAdNetworkTest, TheCardCountsDownAndCanBeSkippedOnlyAfterAWhile) {
  HouseAdNetwork& n = Network("length=4,skip=2");
  Ready(n);
  // At scale 0 only a countdown on unscaled time can reach the skip point or the end.
  engine::Time::SetTimeScale(0);  // the game is frozen while an ad plays
  n.Show("unit", &rec);
  Step();
  engine::HouseAdCard* card = Card();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(rec.last(), "start");
  card->Click();
  EXPECT_EQ(rec.last(), "click");
  // Refused inside the first 2 seconds, so the click stays the last event.
  card->Skip();
  Step();
  EXPECT_NE(rec.last(), "skipped") << "too early to skip";
  EXPECT_FALSE(card->skipButton->activeSelf());
  RunFor(2.1f);
  EXPECT_TRUE(card->skipButton->activeSelf());
  card->Skip();
  Step();
  EXPECT_EQ(rec.last(), "skipped");
  EXPECT_EQ(Card(), nullptr) << "the card is gone";

  // Watched to the end: completed; "show=unknown" ends as unknown.
  n.Load("unit", &rec);
  RunFor(0.6f);
  n.Show("unit", &rec);
  // Outlasts length=4 with the time scale still 0.
  RunFor(4.2f);
  EXPECT_EQ(rec.last(), "completed");
  engine::Time::SetTimeScale(1);
}

TEST_F(HouseAdNetworkTest, SettingsDecideFillFailuresAndUnknownEnds) {
  struct Case {
    const char* spec;
    const char* loadResult;
    const char* showResult;
  } cases[] = {{"fill=0", "loadfail NO_FILL", "showfail NOT_READY"},
               {"show=fail", "loaded", "showfail VIDEO_PLAYER_ERROR"},
               {"show=unknown,length=1", "loaded", "unknown"}};
  // Each pass installs a fresh network but shares rec, so the list is cleared to keep an earlier
  // result from passing as this one's.
  for (const Case& c : cases) {
    rec.events.clear();
    HouseAdNetwork& n = Network(c.spec);
    Ready(n);
    EXPECT_EQ(rec.last(), c.loadResult) << c.spec;
    n.Show("unit", &rec);
    // Long enough for the length=1 card to run out and report its end.
    RunFor(1.3f);
    EXPECT_EQ(rec.last(), c.showResult) << c.spec;
  }
  HouseAdSettings failing;
  failing.initFails = true;
  engine::AdNetwork::Use(std::make_unique<HouseAdNetwork>(failing));
  // Goes through the static interface, unlike the cases above, which call the network directly.
  engine::AdNetwork::Initialize("game", true, true, &rec);
  RunFor(0.5f);
  EXPECT_EQ(rec.last(), "initfail INTERNAL_ERROR");
  EXPECT_FALSE(engine::AdNetwork::isInitialized());
}

TEST_F(HouseAdNetworkTest, ACardWhoseSceneGoesAwayEndsAsUnknown) {
  HouseAdNetwork& n = Network();
  Ready(n);
  n.Show("unit", &rec);
  Step();
  ASSERT_NE(Card(), nullptr);
  // Removes the card from outside, with neither a skip nor a finished countdown, and the show
  // listener must still hear an end.
  engine::Destroy(Card()->gameObject());
  Step();
  EXPECT_EQ(rec.last(), "unknown");
}

}  // namespace
