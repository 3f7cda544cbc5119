/*
 * Drives the sound manager on a test audio device and checks which clips start, how long they last
 * and what is still playing. StartManager sets the two sound options, fills the clip slots, runs
 * one frame so that Start sees both, then empties `heard`, the log of started clips that the tests
 * read. From there the tests call the manager's operations and move time on with Step or RunFor,
 * since the timed fall, the jingle object and the pitch of a chain of bounces depend on elapsed
 * time. The last tests check the resampling on bare samples and the music operations reached by
 * name from scene data.
 */
#include <gtest/gtest.h>

#include <set>

#include "audio/FXBetweenScenes.h"
#include "audio/PitchedClips.h"
#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/audio/AudioEngineFixture.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "profile/MotionSettings.h"
#include "profile/ProfsAndPrefs.h"

using namespace audiotest;
using zupi::ProfsAndPrefs;
using zupi::SoundManager;

namespace {

// A scene's main camera with every slot filled by a clip named after it
// ("sm_" keeps them apart from the game's own clips).
class SoundManagerTest : public AudioEngineTest {
 protected:
  // The options are static, so their values are saved here before a test changes them. The fixed
  // seed makes the random picks of clips and tracks repeat from run to run.
  void SetUp() override {
    AudioEngineTest::SetUp();
    savedMusic = ProfsAndPrefs::musicOn;
    savedFx = ProfsAndPrefs::soundFxOn;
    engine::Random::InitState(7);
  }
  void TearDown() override {
    ProfsAndPrefs::musicOn = savedMusic;
    ProfsAndPrefs::soundFxOn = savedFx;
    AudioEngineTest::TearDown();
  }

  // Builds the manager and runs its Start with the given options.
  SoundManager* StartManager(bool fxOn, bool musicOn) {
    // Both options must be set before the Step below runs Start, because the effects option is
    // read there and not again.
    ProfsAndPrefs::soundFxOn = fxOn;
    ProfsAndPrefs::musicOn = musicOn;
    engine::GameObject* camera = world().CreateObject("Main Camera");
    camera->tag = "MainCamera";
    SoundManager* sm = camera->AddComponent<SoundManager>();
    sm->musicFiles = {TestClip("sm_track_0", 40), TestClip("sm_track_1", 40), TestClip("sm_track_2", 40)};
    sm->jumpSound = {TestClip("sm_jump_a", 0.2), TestClip("sm_jump_b", 0.2), TestClip("sm_jump_c", 0.2)};
    sm->enemyDead = {TestClip("sm_die_a", 0.3), TestClip("sm_die_b", 0.3)};
    sm->fartSound = TestClip("sm_fart", 0.6);
    sm->chocolatSound = TestClip("sm_chocolat", 0.6);
    sm->springSound = TestClip("sm_spring", 0.6);
    sm->startLevelSound = TestClip("sm_start_jingle", 1.5);
    sm->PrizeSound = TestClip("sm_prize", 1.0);
    sm->SelectSound = TestClip("sm_select", 0.1);
    sm->BackSound = TestClip("sm_back", 0.1);
    sm->ErrorSound = TestClip("sm_error", 0.3);
    sm->LockSound = TestClip("sm_lock", 0.3);
    sm->fireSound = TestClip("sm_fire", 0.2);
    sm->fallSound = TestClip("sm_fall", 1.4);
    sm->ZupiIsGoingToDieSound = TestClip("sm_going_to_die", 1.5);
    sm->PrizeScroll = TestClip("sm_prize_scroll", 1.4);
    // Two bells are given, but the effect table expects "sm_star_bell", so sounding the second one
    // fails the test.
    sm->FX_StarBells = {TestClip("sm_star_bell", 1.2), TestClip("sm_star_bell_unused", 1.2)};
    sm->enemyNear = TestClip("sm_enemy_near", 0.9);
    // Start has run after this frame. Clearing the log then drops anything it started, so each
    // test counts from zero.
    Step();
    heard.clear();
    return sm;
  }

  bool savedMusic = false, savedFx = false;
};

using Operation = void (SoundManager::*)();
struct Effect {
  Operation op;
  const char* clip;  // the clip it sounds; nullptr when one of a list
};
// PlayZupiFall also has an overload that takes a float; the type of `op` selects the one without
// arguments. It appears once here because the fall sounds only once per scene.
const Effect kEffects[] = {
    {&SoundManager::PlayJumpFX, nullptr},
    {&SoundManager::PlayEnemyDie, nullptr},
    {&SoundManager::PlayFartFX, "sm_fart"},
    {&SoundManager::PlayChocolatFX, "sm_chocolat"},
    {&SoundManager::PlaySpringFX, "sm_spring"},
    {&SoundManager::PlayZupiFire, "sm_fire"},
    {&SoundManager::PlayZupiFall, "sm_fall"},
    {&SoundManager::PlayZupiIsGoingToDie, "sm_going_to_die"},
    {&SoundManager::PlayPrizeSound, "sm_prize"},
    {&SoundManager::PlayPrizeScroll, "sm_prize_scroll"},
    {&SoundManager::PlayStartBells, "sm_star_bell"},
    {&SoundManager::PlaySelectSound, "sm_select"},
    {&SoundManager::PlayBackSound, "sm_back"},
    {&SoundManager::PlayErrorSound, "sm_error"},
    {&SoundManager::PlayLockSound, "sm_lock"},
};

// No frame passes between the calls, so even the 0.1 s select clip has not ended when the playing
// sounds are counted.
TEST_F(SoundManagerTest, EveryEffectSoundsItsClipWithoutCuttingTheOthers) {
  SoundManager* sm = StartManager(true, false);
  for (const Effect& e : kEffects) {
    const std::size_t before = heard.size();
    (sm->*e.op)();
    // An ASSERT, because back() below needs an entry to read.
    ASSERT_EQ(heard.size(), before + 1);
    if (e.clip) {
      EXPECT_EQ(heard.back().clip, e.clip);
    }
  }
  sm->PlayAudioClip(sm->fartSound);
  EXPECT_EQ(heard.back().clip, "sm_fart");
  // The 15 effects of the table plus the direct PlayAudioClip make 16 sounds at once.
  EXPECT_EQ(device().PlayingCount(), static_cast<int>(std::size(kEffects)) + 1);  // all still sounding
  EXPECT_EQ(sm->GetNearEnemyAudioClip(), sm->enemyNear);
  // The effects option is read at Start only: switching it off in the
  // options panel leaves this scene's clicks audible.
  ProfsAndPrefs::soundFxOn = false;
  sm->PlaySelectSound();
  EXPECT_EQ(heard.back().clip, "sm_select");
}

TEST_F(SoundManagerTest, EffectsOffAtStartSilenceEveryEffect) {
  SoundManager* sm = StartManager(false, false);
  for (const Effect& e : kEffects) (sm->*e.op)();
  sm->PlayAudioClip(sm->fartSound);
  sm->PlayStartFX();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(sm->GetNearEnemyAudioClip(), nullptr);
  // The jingle's length is still reported with the effects off, although no jingle object is made.
  EXPECT_FLOAT_EQ(sm->StartFxLengthSeconds(), 1.5f);
  EXPECT_EQ(engine::Find("Play fx and destroy"), nullptr);
  // A silenced fall does not count as played, even though the loop above called PlayZupiFall.
  EXPECT_FALSE(sm->fallSoundPlayed());
}

TEST_F(SoundManagerTest, MusicOffAtStartAssignsNoTrackUntilSwitchedOn) {
  SoundManager* sm = StartManager(true, false);
  EXPECT_EQ(sm->musicSource->clip, nullptr);
  sm->ResumeMusic();
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(sm->musicSource->isPlaying());

  ProfsAndPrefs::musicOn = true;
  // A track number of -1 asks for a random track, so the check below accepts any name that begins
  // with "sm_track_".
  sm->PlayMusic(-1, 0);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].loop);
  EXPECT_EQ(heard[0].clip.rfind("sm_track_", 0), 0u);
  EXPECT_TRUE(sm->musicSource->isPlaying());
}

TEST_F(SoundManagerTest, MusicOnLoopsAPausedTrackResumesAndButtonsPickTracks) {
  SoundManager* sm = StartManager(true, true);
  Step();
  ASSERT_TRUE(sm->musicSource->isPlaying());
  engine::AudioClip* track = sm->musicSource->clip;
  sm->PauseMusic();
  EXPECT_FALSE(sm->musicSource->isPlaying());
  sm->ResumeMusic();
  EXPECT_TRUE(sm->musicSource->isPlaying());
  EXPECT_EQ(sm->musicSource->clip, track);
  EXPECT_TRUE(heard.empty());  // continued, not started again

  ProfsAndPrefs::musicOn = false;
  // Picking a track by button switches the music option back on by itself; the track is the one at
  // index 1.
  sm->playMusic2();
  EXPECT_TRUE(ProfsAndPrefs::musicOn);
  EXPECT_EQ(sm->musicSource->clip, sm->musicFiles[1]);
  sm->changeMusicVolume(0.3f);
  EXPECT_FLOAT_EQ(sm->musicSource->volume, 0.3f);
  ProfsAndPrefs::musicOn = false;
  sm->PlayMusic(0, 0);  // the option is read on every call
  // Track 0 was asked for, so finding track 1 still assigned shows that the call was ignored.
  EXPECT_EQ(sm->musicSource->clip, sm->musicFiles[1]);
}

TEST_F(SoundManagerTest, FallSoundsOncePerSceneAndTheTimedFallWaitsHalfASecond) {
  SoundManager* sm = StartManager(true, false);
  sm->PlayAudioClip(sm->springSound);  // stands in for the bath-tub clip
  sm->StartCoroutine(sm->PlayZupiFall(1.0f));
  // The two runs bracket the wait: silent at 0.45 s, sounded by 0.55 s.
  RunFor(0.45f);
  EXPECT_EQ(HeardCount("sm_fall"), 0);
  RunFor(0.1f);
  EXPECT_EQ(HeardCount("sm_fall"), 1);
  // Both forms share the once-per-scene rule. The full second that follows would let a second
  // timed fall be heard.
  sm->PlayZupiFall();
  sm->StartCoroutine(sm->PlayZupiFall(1.0f));
  RunFor(1.0f);
  EXPECT_EQ(HeardCount("sm_fall"), 1);
  EXPECT_TRUE(sm->fallSoundPlayed());
}

TEST_F(SoundManagerTest, TimedFallStopsWithTheComponentThatStartedIt) {
  SoundManager* sm = StartManager(true, false);
  SoundManager* caller = world().CreateObject("Hero")->AddComponent<SoundManager>();
  // The coroutine is built by `sm` but started on `caller`, so it ends with `caller` although `sm`
  // lives on.
  caller->StartCoroutine(sm->PlayZupiFall(1.0f));
  engine::Destroy(caller->gameObject());
  RunFor(1.0f);
  EXPECT_EQ(HeardCount("sm_fall"), 0);
}

TEST_F(SoundManagerTest, JingleObjectSurvivesASceneLoadAndGoesAfterItsClip) {
  SoundManager* sm = StartManager(true, false);  // not gated by the music option
  sm->PlayStartFX();
  ASSERT_EQ(HeardCount("sm_start_jingle"), 1);
  engine::GameObject* jingle = engine::Find("Play fx and destroy");
  ASSERT_NE(jingle, nullptr);
  EXPECT_NE(jingle->GetComponent<zupi::FXBetweenScenes>(), nullptr);
  // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
  // raw pointer would dangle.
  const engine::Ref<engine::GameObject> survivor(jingle);
  const engine::Ref<SoundManager> oldManager(sm);

  RunFor(0.5f);
  engine::SceneManager::LoadScene("MainMenu");
  Step();
  ASSERT_TRUE(survivor);
  EXPECT_FALSE(oldManager);  // the old scene is gone
  EXPECT_TRUE(survivor->GetComponent<engine::AudioSource>()->isPlaying());

  // The object goes about 0.1 s after its 1.5 s clip. With 0.5 s and one frame already gone, this
  // run reaches about 1.57 s, just short of 1.6 s, and the next 0.1 s passes it.
  RunFor(1.5f + 0.1f - 0.5f - 0.05f);
  EXPECT_TRUE(survivor);
  RunFor(0.1f);
  EXPECT_FALSE(survivor);
}

TEST_F(SoundManagerTest, RandomChoicesCoverEveryClipAndNothingElse) {
  SoundManager* sm = StartManager(true, true);
  std::set<std::string> jumps, deaths, tracks;
  for (int i = 0; i < 100; ++i) {
    heard.clear();
    sm->PlayJumpFX();
    sm->PlayEnemyDie();
    sm->PlayMusic(-1, 0);
    // The entries follow the order of the calls: jump, death, track. The indexes below rely on
    // exactly three.
    ASSERT_EQ(heard.size(), 3u);
    jumps.insert(heard[0].clip);
    deaths.insert(heard[1].clip);
    tracks.insert(heard[2].clip);
    // Twenty frames are a third of a second, longer than the 0.2 s jumps and the 0.3 s deaths.
    Step(20);  // let the effects end
  }
  EXPECT_EQ(jumps, (std::set<std::string>{"sm_jump_a", "sm_jump_b", "sm_jump_c"}));
  EXPECT_EQ(deaths, (std::set<std::string>{"sm_die_a", "sm_die_b"}));
  EXPECT_EQ(tracks, (std::set<std::string>{"sm_track_0", "sm_track_1", "sm_track_2"}));

  // An empty list must mean silence, not a pick from nothing.
  sm->jumpSound.clear();
  sm->enemyDead.clear();
  heard.clear();
  sm->PlayJumpFX();
  sm->PlayEnemyDie();
  EXPECT_TRUE(heard.empty());
}

TEST_F(SoundManagerTest, AChainOfBouncesStepsThroughSmallPitchShiftsAndComesBack) {
  SoundManager* sm = StartManager(true, false);
  sm->jumpSound = {sm->jumpSound[0]};  // one clip: only the pitch can change its length
  auto lengthOfNextJump = [&] {
    heard.clear();
    sm->PlayJumpFX();
    // A silent jump gives a length of 0, which fails the comparisons instead of reading an empty
    // log.
    return heard.empty() ? 0.0 : heard.back().lengthSeconds;
  };
  const double own = 0.2;
  std::vector<double> chain;
  for (int i = 0; i < 5; ++i) {
    chain.push_back(lengthOfNextJump());
    Step(30);  // half a second between bounces
  }
  EXPECT_NEAR(chain[0], own, 1e-3);
  EXPECT_LT(chain[1], own - 0.005);  // higher is shorter
  EXPECT_LT(chain[2], chain[1]);
  EXPECT_GT(chain[4], own + 0.005);                  // and a step below
  // Length is divided by the pitch ratio: a semitone up gives 0.2 / 1.059 = 0.189 s, while two
  // give 0.178 s and would break this limit.
  for (double l : chain) EXPECT_NEAR(l, own, 0.02);  // only a little
  // Half a second between bounces kept the chain going; two seconds end it.
  RunFor(2.f);
  EXPECT_NEAR(lengthOfNextJump(), own, 1e-3);  // after a pause, his own pitch again

  zupi::MotionSettings::SetReducedMotion(true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(lengthOfNextJump(), own, 1e-3);
    Step(30);
  }
  // The setting is shared by the whole process, so it is put back for the tests that follow. The
  // loop uses EXPECT, so a failure there still reaches this line.
  zupi::MotionSettings::SetReducedMotion(false);
}

TEST(PitchedClipsTest, AShiftResamplesTheSoundFasterOrSlower) {
  engine::audio::Pcm in;
  in.samples.resize(4410);
  // A ramp from 0 to 9900 that repeats every 100 samples: neighbours differ, so a value tells
  // which input sample it came from. Output sample 10 must be input sample 20, which is 2000.
  for (std::size_t i = 0; i < in.samples.size(); ++i) in.samples[i] = static_cast<int16_t>(i % 100 * 100);
  EXPECT_EQ(zupi::PitchedClips::Shift(in, 12).Frames(), 2205u);  // an octave up: half as long
  // An octave down doubles 4410 frames to about 8820; the tolerance leaves room for how the last
  // frame is handled.
  EXPECT_NEAR(static_cast<double>(zupi::PitchedClips::Shift(in, -12).Frames()), 8819.0, 1.0);
  engine::audio::Pcm up = zupi::PitchedClips::Shift(in, 12);
  EXPECT_EQ(up.samples[10], in.samples[20]);  // every other sample
  zupi::PitchedClips clips;
  EXPECT_EQ(clips.Get(nullptr, 1), nullptr);
}

}  // namespace

namespace {

// Scene data names the component and its methods as strings, so renaming one breaks the binding at
// run time, not at compile time. The three controls cover a call without an argument, one with a
// fixed argument and one that gets the slider's value.
TEST_F(SoundManagerTest, MusicOperationsAreBindableFromSceneData) {
  SoundManager* sm = StartManager(true, false);
  const char* canvas = R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [
      {"name": "Track2", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button",
        "onClick": [{"target": "/Main Camera", "component": "SoundManager", "method": "playMusic2"}]}]},
      {"name": "Quiet", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button",
        "onClick": [{"target": "/Main Camera", "component": "SoundManager", "method": "changeMusicVolume",
                     "arg": 0.25}]}]},
      {"name": "Volume", "components": [{"type": "RectTransform"}, {"type": "Slider", "value": 1,
        "onValueChanged": [{"target": "/Main Camera", "component": "SoundManager",
                            "method": "MusicVolumeChanged"}]}]}]})";
  engine::BuildAndWake(world(), engine::Json::parse(canvas));
  Step();
  ASSERT_TRUE(engine::UiSystem::Ensure().Press("/Canvas/Track2"));
  Step();
  // The manager was started with music off, so this can only be true if the button reached
  // playMusic2.
  EXPECT_TRUE(ProfsAndPrefs::musicOn);
  EXPECT_EQ(sm->musicSource->clip, sm->musicFiles[1]);
  ASSERT_TRUE(engine::UiSystem::Ensure().Press("/Canvas/Quiet"));
  Step();
  EXPECT_FLOAT_EQ(sm->musicSource->volume, 0.25f);
  // The slider starts at 1, so 0.7 is a real change, and the volume must follow within the call,
  // with no frame in between.
  world().Find("/Canvas/Volume")->GetComponent<engine::Slider>()->SetValue(0.7f);  // as a drag does
  EXPECT_FLOAT_EQ(sm->musicSource->volume, 0.7f);
}

}  // namespace
