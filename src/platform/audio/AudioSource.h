// AudioSource: a component that plays clips from its object. `Play` sounds
// the source's own clip (restarting it, or continuing it after Pause);
// `PlayOneShot` layers any clip on top without cutting what already sounds.
// Playback runs on real time (time scale 0 does not stop it).
//
// Lifecycle: with playOnAwake and a clip it starts when it becomes enabled;
// disabling or destroying it stops everything it plays, so a scene load
// silences the scene's sources (objects that survive the load keep theirs).
// Without a sound device it keeps the same state and timings, silently.
#pragma once

#include <optional>
#include <vector>

#include "platform/Fields.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

namespace engine {

class AudioSource : public Component {
  ZUPI_COMPONENT(AudioSource)
 public:
  AudioClip* clip = nullptr;
  bool loop = false;
  float volume = 1.0f;  // 0..1; a change applies to what is already sounding
  bool playOnAwake = true;

  static void Fields(FieldList& f);

  void Play();
  // Starts the clip after `delay` seconds of real time (at once when 0).
  void PlayDelayed(float delay);
  // Plays `oneShot` once at volume × volumeScale, mixed with everything else.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();
  void SetVolume(float v);

  // The own clip or a one-shot is sounding (or a delayed start is pending);
  // false while paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Shot {
    audio::VoiceId voice;
    float scale = 1.0f;
  };
  void StartNow();
  void ApplyVolume();
  void ForgetFinishedShots();

  audio::VoiceId main_;
  AudioClip* mainClip_ = nullptr;
  std::vector<Shot> shots_;
  std::optional<double> startAt_;  // real time of a pending PlayDelayed
  bool paused_ = false;
  float appliedVolume_ = 1.0f;
};

}  // namespace engine
