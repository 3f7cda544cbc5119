#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"

using engine::audio::AudioDevice;
using engine::audio::ClipData;
using engine::audio::Pcm;

namespace {

// The sample count alone sets the duration: 0.5 s at the default rate gives half of sampleRate
// samples.
std::shared_ptr<const ClipData> Tone(const char* name, double seconds) {
  Pcm pcm;
  pcm.samples.assign(static_cast<std::size_t>(seconds * pcm.sampleRate), 1000);
  return std::make_shared<const ClipData>(name, std::move(pcm));
}

// The silent device times its voices by the clock it is given.
class SilentDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda holds this fixture's address while the device outlives it, so TearDown has to
    // clear the clock.
    device.SetClock([this] { return now; });
    AudioDevice::Options options;
    options.forceSilent = true;
    options.channels = 2;
    ASSERT_EQ(device.Open(options), AudioDevice::Mode::Silent);
  }
  void TearDown() override {
    device.Close();
    device.SetClock(nullptr);
  }
  AudioDevice& device = AudioDevice::Instance();
  double now = 100.0;
};

// The long clip runs from 100.0 to 102.0 and both short ones from 100.1 to 100.6. The checks fall
// at 100.7 and 102.1, just past each end.
TEST_F(SilentDevice, VoicesLastTheirClipLengthAndMixRatherThanCut) {
  const auto shortClip = Tone("short", 0.5), longClip = Tone("long", 2.0);
  EXPECT_DOUBLE_EQ(longClip->LengthSeconds(), 2.0);
  const auto a = device.Play(longClip, 1.0f, false);
  now += 0.1;
  const auto b = device.Play(shortClip, 1.0f, false);
  const auto c = device.Play(shortClip, 1.0f, false);  // more voices than channels
  EXPECT_TRUE(device.IsPlaying(a) && device.IsPlaying(b) && device.IsPlaying(c));
  EXPECT_EQ(device.PlayingCount(), 3);
  now += 0.6;
  EXPECT_TRUE(device.IsPlaying(a));
  EXPECT_FALSE(device.IsPlaying(b));
  now += 1.4;
  EXPECT_FALSE(device.IsPlaying(a));
  // A finished voice's channel is reused; the old id stays finished.
  const auto d = device.Play(shortClip, 1.0f, false);
  EXPECT_TRUE(device.IsPlaying(d));
  EXPECT_FALSE(device.IsPlaying(b));
  EXPECT_FALSE(device.IsPlaying(c));
}

// The effect plays 0.4 s before the pause and 0.5 s after it, 0.9 of its 1.0 s; the last 0.2 s
// carries it over the end.
TEST_F(SilentDevice, LoopsUntilStoppedAndPauseKeepsThePlace) {
  const auto music = device.Play(Tone("music", 1.0), 0.5f, true);
  const auto effect = device.Play(Tone("effect", 1.0), 1.0f, false);
  now += 0.4;
  device.Pause(effect);
  EXPECT_FALSE(device.IsPlaying(effect));
  EXPECT_TRUE(device.IsPaused(effect));
  now += 5.0;  // paused time does not count
  EXPECT_TRUE(device.IsPlaying(music));
  device.Resume(effect);
  now += 0.5;
  EXPECT_TRUE(device.IsPlaying(effect));
  now += 0.2;
  EXPECT_FALSE(device.IsPlaying(effect));
  device.Stop(music);
  EXPECT_FALSE(device.IsPlaying(music));
}

TEST_F(SilentDevice, ReportsEveryPlayToItsObserver) {
  std::vector<AudioDevice::PlayEvent> heard;
  device.SetPlayObserver([&](const AudioDevice::PlayEvent& e) { heard.push_back(e); });
  device.Play(Tone("jingle", 1.5), 0.25f, false);
  device.Play(nullptr, 1.0f, false);
  // Cleared before the first ASSERT, which may return early and leave the observer pointing at a
  // dead local vector.
  device.SetPlayObserver(nullptr);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clip, "jingle");
  EXPECT_DOUBLE_EQ(heard[0].lengthSeconds, 1.5);
  EXPECT_FLOAT_EQ(heard[0].volume, 0.25f);
}

// No sound card in CI: an unusable driver falls back to SDL's dummy driver,
// which still mixes, so clips load from their WAV bytes and play.
TEST(AudioDeviceFallback, BrokenDriverFallsBackToTheDummyMixer) {
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  const std::string previous = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioDevice& device = AudioDevice::Instance();
  engine::Log::ClearCaptured();
  EXPECT_EQ(device.Open(), AudioDevice::Mode::Dummy);
  EXPECT_EQ(engine::Log::Count("No sound device"), 1);
  const auto clip = Tone("tone", 0.5);
  const auto voice = device.Play(clip, 1.0f, false);
  EXPECT_TRUE(device.IsPlaying(voice));
  const auto loop = device.Play(clip, 1.0f, true);
  device.Pause(loop);
  EXPECT_TRUE(device.IsPaused(loop));
  device.Close();
  EXPECT_FALSE(device.IsPlaying(voice));
  if (saved)
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// What a player sees on a machine without a sound card is the game's own
// warning, not the sound library's probe of every card it was configured for.
TEST(AudioDeviceFallback, AFailedSystemDeviceWritesNothingOfItsOwnToStderr) {
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  const std::string previous = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // an earlier fallback pinned the dummy driver
  const std::string captured = ::testing::TempDir() + "audio-stderr.txt";
  std::fflush(stderr);
  const int stderrCopy = dup(2);
  std::FILE* sink = std::fopen(captured.c_str(), "w");
  ASSERT_NE(sink, nullptr);
  dup2(fileno(sink), 2);
  AudioDevice& device = AudioDevice::Instance();
  const AudioDevice::Mode mode = device.Open();
  std::fflush(stderr);
  dup2(stderrCopy, 2);
  close(stderrCopy);
  std::fclose(sink);
  device.Close();
  if (saved)
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  std::stringstream written;
  written << std::ifstream(captured).rdbuf();
  EXPECT_NE(mode, AudioDevice::Mode::Closed);
  EXPECT_EQ(written.str().find("ALSA lib"), std::string::npos) << written.str();
}

}  // namespace
