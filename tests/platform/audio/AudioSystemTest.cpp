#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/EngineFixture.h"

namespace {

using AudioSystemTest = testsupport::EngineTest;

// Headless runs go faster than real time; what sounds must still end when
// the game's clock says the clip is over.
TEST_F(AudioSystemTest, HeadlessSoundFollowsTheGameClockWithTheShippedClips) {
  eng->AddSystem<engine::AudioSystem>(true);
  EXPECT_EQ(engine::audio::AudioDevice::Instance().mode(), engine::audio::AudioDevice::Mode::Silent);
  EXPECT_FALSE(engine::Log::Contains("No sound device"));
  auto* source = world().CreateObject("Speaker")->AddComponent<engine::AudioSource>();
  source->clip = engine::AudioClips::Get("fall");
  ASSERT_NE(source->clip, nullptr);
  source->Play();
  RunFor(source->clip->length() - 0.1f);
  EXPECT_TRUE(source->isPlaying());
  RunFor(0.2f);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
