// A headless engine whose sound device is silent and timed by the engine's
// real-time clock, so tests step playback frame by frame and see every play
// request through the device's observer.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Time.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "support/EngineFixture.h"

namespace audiotest {

// A clip of plain samples, `seconds` long, registered under `name`.
inline engine::AudioClip* TestClip(const std::string& name, double seconds) {
  engine::audio::Pcm pcm;
  pcm.samples.assign(static_cast<std::size_t>(seconds * pcm.sampleRate), 500);
  return engine::AudioClips::Add(name, std::move(pcm));
}

class AudioEngineTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device().SetClock([] { return engine::Time::state().unscaledTime; });
    engine::audio::AudioDevice::Options options;
    options.forceSilent = true;
    device().Open(options);
    device().SetPlayObserver([this](const engine::audio::AudioDevice::PlayEvent& e) { heard.push_back(e); });
  }
  void TearDown() override {
    EngineTest::TearDown();  // sources stop while the device is still open
    device().SetPlayObserver(nullptr);
    device().Close();
    device().SetClock(nullptr);
  }
  static engine::audio::AudioDevice& device() { return engine::audio::AudioDevice::Instance(); }
  int HeardCount(const std::string& clip) const {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const auto& e) { return e.clip == clip; }));
  }

  std::vector<engine::audio::AudioDevice::PlayEvent> heard;
};

}  // namespace audiotest
