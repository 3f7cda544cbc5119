/*
 * Ties the sound device's open time to this object's lifetime. The headless clock is set before
 * Open and removed after Close, so no voice is timed by two clocks with different origins.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace engine {

AudioSystem::AudioSystem(bool headless) {
  audio::AudioDevice& device = audio::AudioDevice::Instance();
  audio::AudioDevice::Options options;
  if (headless) {
    options.forceSilent = true;
    device.SetClock([] { return Time::state().unscaledTime; });
    Debug::Log("Audio: headless, no sound output");
  }
  device.Open(options);
  AudioClips::Preload();
}

AudioSystem::~AudioSystem() {
  audio::AudioDevice& device = audio::AudioDevice::Instance();
  device.Close();
  device.SetClock(nullptr);
}

}  // namespace engine
