/*
 * Drives one main voice and a list of one-shot voices on the shared AudioDevice, keeping only
 * their ids. Play and a due delayed start both end in StartNow, while Update watches for that due
 * time and for direct writes to the volume field. Disabling or destroying the component goes
 * through Stop, which also cancels a pending start.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/FieldTraits.h"
#include "platform/Time.h"

namespace engine {
namespace {
audio::AudioDevice& Device() { return audio::AudioDevice::Instance(); }
}  // namespace

void AudioSource::Fields(FieldList& f) {
  f("clip", &AudioSource::clip)("loop", &AudioSource::loop)("volume", &AudioSource::volume)("playOnAwake",
                                                                                            &AudioSource::playOnAwake);
}

void AudioSource::Play() {
  // After Pause the same clip carries on from where it stopped.
  if (paused_ && clip && clip == mainClip_ && Device().IsPaused(main_)) {
    UnPause();
    return;
  }
  Device().Stop(main_);
  main_ = {};
  startAt_.reset();
  paused_ = false;
  StartNow();
}

void AudioSource::PlayDelayed(float delay) {
  if (delay <= 0.0f) {
    Play();
    return;
  }
  Device().Stop(main_);
  main_ = {};
  paused_ = false;
  // The start waits for the first Update at or after this time: a delay of 0.5 set at 10.0 begins
  // in the frame at 10.51, not the one at 10.49. The clip is read then, not now.
  startAt_ = Time::state().unscaledTime + static_cast<double>(delay);
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  ForgetFinishedShots();
  // A scale above 1 is kept and the device clamps the product: volume 0.5 with scale 1.5 plays at
  // 0.75.
  const float scale = std::max(volumeScale, 0.0f);
  shots_.push_back({Device().Play(oneShot->data(), std::clamp(volume, 0.0f, 1.0f) * scale, false), scale});
}

void AudioSource::Stop() {
  Device().Stop(main_);
  main_ = {};
  mainClip_ = nullptr;
  for (const Shot& s : shots_) Device().Stop(s.voice);
  shots_.clear();
  startAt_.reset();
  paused_ = false;
}

void AudioSource::Pause() {
  // Set even when nothing sounds, because it also holds back a pending delayed start.
  paused_ = true;
  Device().Pause(main_);
  for (const Shot& s : shots_) Device().Pause(s.voice);
}

void AudioSource::UnPause() {
  paused_ = false;
  Device().Resume(main_);
  for (const Shot& s : shots_) Device().Resume(s.voice);
}

void AudioSource::SetVolume(float v) {
  volume = v;
  ApplyVolume();
}

bool AudioSource::isPlaying() const {
  if (startAt_ && !paused_) return true;
  if (Device().IsPlaying(main_)) return true;
  return std::any_of(shots_.begin(), shots_.end(), [](const Shot& s) { return Device().IsPlaying(s.voice); });
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
  if (volume != appliedVolume_) ApplyVolume();
  if (startAt_ && !paused_ && Time::state().unscaledTime >= *startAt_) {
    startAt_.reset();
    StartNow();
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::StartNow() {
  mainClip_ = clip;
  if (!clip) return;
  main_ = Device().Play(clip->data(), std::clamp(volume, 0.0f, 1.0f), loop);
  appliedVolume_ = volume;
}

void AudioSource::ApplyVolume() {
  // Stores the unclamped value: with volume at 1.5, storing 1.0 would make Update see a change in
  // every frame.
  appliedVolume_ = volume;
  const float level = std::clamp(volume, 0.0f, 1.0f);
  Device().SetVolume(main_, level);
  for (const Shot& s : shots_) Device().SetVolume(s.voice, level * s.scale);
}

void AudioSource::ForgetFinishedShots() {
  // A paused shot does not count as playing, so it is tested separately to stay resumable.
  std::erase_if(shots_, [](const Shot& s) { return !Device().IsPlaying(s.voice) && !Device().IsPaused(s.voice); });
}

ZUPI_REGISTER(AudioSource)

}  // namespace engine
