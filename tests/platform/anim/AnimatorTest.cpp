// Animator controllers as data (transitions on bool, integer and trigger
// parameters, exit times, clip timing, state behaviours) and the legacy
// clip player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Records its notifications and, like a one-shot effect, destroys the
// animator's object one play of the state after entering it.
class RecordingBehaviour : public StateMachineBehaviour {
 public:
  static inline std::vector<std::string> log;
  void OnStateEnter(Animator& a, const AnimatorStateInfo& info, int) override {
    log.push_back("enter " + info.name);
    engine::Destroy(a.gameObject(), info.length);
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& info, int) override { log.push_back("exit " + info.name); }
};
ZUPI_STATE_BEHAVIOUR(RecordingBehaviour)

class AnimatorTest : public testsupport::EngineTest {
 protected:
  Animator* Make(const std::string& controller) {
    GameObject* o = world().CreateObject("Spark");
    sr = o->AddComponent<SpriteRenderer>();
    auto* a = o->AddComponent<Animator>();
    a->controller = controller;
    a->OnEnable();  // the controller was set after the component woke
    return a;
  }
  int FrameShown() const {
    auto frames = SpriteLibrary::Frames("sample/spark");
    for (size_t i = 0; i < frames.size(); ++i)
      if (frames[i] == sr->sprite) return static_cast<int>(i);
    return -1;
  }
  SpriteRenderer* sr = nullptr;
};

TEST_F(AnimatorTest, ClipInfoAndTimingOfTheCurrentState) {
  Animator* a = Make("SampleSpark");
  ASSERT_NE(a->currentClip(), nullptr);
  auto clips = a->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clip->name(), "spark");
  EXPECT_FLOAT_EQ(clips[0].clip->frameRate(), 10.f);
  EXPECT_FLOAT_EQ(clips[0].clip->length(), 0.3f);
  EXPECT_EQ(FrameShown(), 0);
  a->Advance(0.15f);
  EXPECT_EQ(FrameShown(), 1);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5);
  a->Advance(0.3f);  // loops: one and a half plays
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-5);
  EXPECT_EQ(FrameShown(), 1);
  // The hero's frame arithmetic: trunc(nt * length * rate) mod (length * rate).
  auto info = a->GetCurrentAnimatorStateInfo(0);
  float total = clips[0].clip->length() * clips[0].clip->frameRate();
  EXPECT_EQ(static_cast<int>(std::fmod(std::trunc(info.normalizedTime * total), total)), 1);

  // Update follows the scaled clock: a paused game freezes the animation.
  Time::SetTimeScale(0);
  Step(10);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-5);
  Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, TransitionsFollowParametersExitTimesAndTriggers) {
  Animator* a = Make("SampleSpark");
  auto state = [&] { return a->GetCurrentAnimatorStateInfo(0).name; };
  a->SetBool("isBursting", true);
  a->Advance(0.01f);
  EXPECT_EQ(state(), "Burst");
  EXPECT_EQ(a->currentClip()->name(), "SampleSparkBurst");
  EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).loop);

  a->Advance(0.3f);  // past the end while the condition holds
  EXPECT_EQ(state(), "Burst");
  EXPECT_EQ(FrameShown(), 2);                               // a one-shot holds its last frame
  EXPECT_NEAR(sr->transform().localScale().x, 1.6f, 1e-4);  // and its curve's end
  a->SetBool("isBursting", false);
  a->Advance(0.01f);
  EXPECT_EQ(state(), "Idle");

  a->SetTrigger("fire");
  a->Advance(0.01f);
  EXPECT_EQ(state(), "Burst");
  EXPECT_FALSE(a->GetBool("fire"));  // consumed by the transition
  a->Advance(0.1f);
  EXPECT_EQ(state(), "Burst");  // the way back waits for the end of the clip
  a->Advance(0.2f);
  EXPECT_EQ(state(), "Idle");

  a->SetInteger("level", 3);
  a->Advance(0.01f);
  EXPECT_EQ(state(), "Fast");
  a->Advance(0.1f);  // "Any" does not re-enter the state it is in
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f / 0.3f, 1e-4);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).length, 0.15f, 1e-5);
  a->SetInteger("level", 0);
  a->Advance(0.01f);
  EXPECT_EQ(state(), "Idle");
  EXPECT_EQ(a->GetInteger("level"), 0);
}

TEST_F(AnimatorTest, StateBehavioursHearEnterAndExitAndMayRemoveTheirObject) {
  ASSERT_TRUE(Animator::DefineController("TestPuff", Json::parse(R"({
    "parameters": {"go": false},
    "states": [{"name": "Wait"}, {"name": "Puff", "clip": "SampleSparkBurst", "behaviours": ["RecordingBehaviour"]}],
    "transitions": [{"from": "Wait", "to": "Puff", "conditions": ["go"]},
                    {"from": "Puff", "to": "Wait", "conditions": ["!go"]}]
  })")));
  EXPECT_FALSE(
      Animator::DefineController("Broken", Json::parse(R"({"states": [{"name": "A", "behaviours": ["Nope"]}]})")));
  RecordingBehaviour::log.clear();
  Animator* a = Make("TestPuff");
  Ref<GameObject> puff(a->gameObject());
  a->SetBool("go", true);
  Step();
  a->SetBool("go", false);
  Step();
  EXPECT_EQ(RecordingBehaviour::log, (std::vector<std::string>{"enter Puff", "exit Puff"}));
  RunFor(0.3f);  // one play of the 0.25 s clip
  EXPECT_FALSE(puff);
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStillAndKeepsWhatWasSetMeanwhile) {
  Animator* a = Make("SampleSpark");
  a->SetEnabled(false);
  a->SetInteger("level", 5);
  Step(10);
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Idle");
  a->SetEnabled(true);
  EXPECT_EQ(a->GetInteger("level"), 5);
  Step();
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Fast");
}

TEST_F(AnimatorTest, LegacyClipPlayerPlaysStopsAndEndsOneShots) {
  GameObject* o = world().CreateObject("Bomb");
  sr = o->AddComponent<SpriteRenderer>();
  auto* anim = o->AddComponent<Animation>();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->Play("no_such_clip"));
  ASSERT_TRUE(anim->Play("SampleSparkBurst"));
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_TRUE(anim->IsPlaying("SampleSparkBurst"));
  RunFor(0.3f);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(o->transform().localScale().x, 1.6f, 1e-4);
  ASSERT_TRUE(anim->Play("sample/spark"));
  RunFor(1.0f);
  EXPECT_TRUE(anim->isPlaying());  // loops until stopped
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
}

}  // namespace
