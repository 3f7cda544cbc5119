/*
 * Drives one AudioSource through playback on the silent device and judges it from three sides: its
 * own isPlaying(), the number of sounds the device holds, and the play events collected in
 * `heard`. SetUp leaves the source without a clip, so a test assigns one before calling Play. The
 * two clips are also registered by name, which lets the scene test refer to them from JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AudioEngineFixture.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"

using namespace audiotest;
using engine::AudioSource;

namespace {

class AudioSourceTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    // The base opens the device and hooks its observer, so it has to run before a source exists
    // that could play.
    AudioEngineTest::SetUp();
    source = world().CreateObject("Speaker")->AddComponent<AudioSource>();
    tone = TestClip("test_tone_1s", 1.0);
    blip = TestClip("test_blip_03s", 0.3);
  }
  AudioSource* source = nullptr;
  engine::AudioClip* tone = nullptr;
  engine::AudioClip* blip = nullptr;
};

TEST_F(AudioSourceTest, PlaysItsClipForTheClipLengthOrLoops) {
  EXPECT_FLOAT_EQ(tone->length(), 1.0f);
  source->clip = tone;
  source->Play();
  // 0.9 s is still inside the 1 s clip and 1.1 s is past it.
  RunFor(0.9f);
  EXPECT_TRUE(source->isPlaying());
  RunFor(0.2f);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  RunFor(3.5f);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // One event per Play call: the loop's wraps within 3.5 s add none.
  EXPECT_EQ(HeardCount("test_tone_1s"), 2);
}

TEST_F(AudioSourceTest, OneShotsMixWithEachOtherAndWithTheClip) {
  source->clip = tone;
  source->Play();
  source->PlayOneShot(blip);
  source->PlayOneShot(blip, 0.5f);
  EXPECT_EQ(device().PlayingCount(), 3);
  source->Play();  // restarts its own clip only
  EXPECT_EQ(device().PlayingCount(), 3);
  // Outlasts the 0.3 s blips but not the 1 s tone.
  RunFor(0.5f);
  EXPECT_EQ(device().PlayingCount(), 1);
  // In order: tone, blip, blip at half volume, tone again.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_FLOAT_EQ(heard[2].volume, 0.5f);
  source->PlayOneShot(nullptr);
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(AudioSourceTest, PlayAfterPauseContinuesWhereItStopped) {
  source->clip = tone;
  source->Play();
  RunFor(0.6f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // Longer than the whole clip, so a position that kept moving during the pause would show. With
  // 0.6 s played, 0.4 s remain: 0.3 s more still sounds, another 0.2 s ends it.
  RunFor(2.0f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  RunFor(0.3f);
  EXPECT_TRUE(source->isPlaying());
  RunFor(0.2f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(HeardCount("test_tone_1s"), 1);  // continued, not restarted
}

TEST_F(AudioSourceTest, PlayDelayedStartsAfterTheDelayInRealTime) {
  source->clip = tone;
  engine::Time::SetTimeScale(0.0f);  // a paused game still hears its sounds
  source->PlayDelayed(0.5f);
  // A source waiting out its delay already counts as playing.
  EXPECT_TRUE(source->isPlaying());
  RunFor(0.4f);
  EXPECT_TRUE(heard.empty());
  RunFor(0.2f);
  EXPECT_EQ(HeardCount("test_tone_1s"), 1);
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingSilencesEverything) {
  source->clip = tone;
  source->loop = true;
  source->Play();
  source->PlayOneShot(blip);
  source->SetEnabled(false);
  EXPECT_EQ(device().PlayingCount(), 0);
  source->SetEnabled(true);
  source->Play();
  engine::Destroy(source->gameObject());
  Step();
  EXPECT_EQ(device().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, SceneDataNamesClipsAndPlaysOnAwake) {
  const engine::Json objects = engine::Json::parse(R"([
    {"name": "Jukebox", "components": [{"type": "AudioSource", "clip": "test_tone_1s", "loop": true, "volume": 0.25}]},
    {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "test_blip_03s", "playOnAwake": false}]}
  ])");
  engine::BuildAndWake(world(), objects);
  // Jukebox leaves playOnAwake out and still sounds; Quiet turns it off.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clip, "test_tone_1s");
  EXPECT_TRUE(heard[0].loop);
  EXPECT_FLOAT_EQ(heard[0].volume, 0.25f);

  const engine::Json bad =
      engine::Json::parse(R"([{"name": "X", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]}])");
  EXPECT_THROW(engine::BuildAndWake(world(), bad), engine::LoadError);
}

}  // namespace
