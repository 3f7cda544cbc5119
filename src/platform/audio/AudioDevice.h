// AudioDevice: the process-wide sound output, a thin layer over SDL2_mixer.
// Open() tries the system's sound device, then SDL's dummy driver, then
// runs silent (one warning logged); in every mode the calls below behave the
// same for the caller: voices report playing for their clip's length, loops
// until stopped. Every sound plays on its own mixer channel, so a new sound
// never cuts an earlier one. Main thread only. Close() (or process exit)
// ends all voices; the device may be opened again afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/ClipData.h"

struct Mix_Chunk;

namespace engine::audio {

// Names one playback. Stays harmlessly invalid once the sound has ended and
// its channel is reused.
struct VoiceId {
  int channel = -1;
  uint32_t generation = 0;
  bool valid() const { return channel >= 0; }
  bool operator==(const VoiceId&) const = default;
};

class AudioDevice {
 public:
  enum class Mode { Closed, Hardware, Dummy, Silent };

  struct Options {
    int sampleRate = 44100;
    int channels = 32;         // grows on demand
    bool preferDummy = false;  // skip the real device, mix into the dummy driver
    bool forceSilent = false;  // no mixer at all
  };

  // What a caller asked to hear; lets tests and tools observe playback
  // without a sound card.
  struct PlayEvent {
    std::string clip;
    double lengthSeconds = 0.0;
    float volume = 1.0f;
    bool loop = false;
    VoiceId voice;
  };

  static AudioDevice& Instance();

  Mode Open(const Options& options);
  Mode Open() { return Open(Options{}); }
  void Close();
  Mode mode() const { return mode_; }
  bool isOpen() const { return mode_ != Mode::Closed; }

  // Starts clip on a free channel at volume 0..1. Opens the device with
  // default options when it is still closed.
  VoiceId Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop);
  void Stop(VoiceId voice);
  void Pause(VoiceId voice);
  void Resume(VoiceId voice);
  void SetVolume(VoiceId voice, float volume);
  // Playing and not paused.
  bool IsPlaying(VoiceId voice) const;
  bool IsPaused(VoiceId voice) const;
  int PlayingCount() const;

  void StopAll();
  void SetMasterVolume(float volume);
  float masterVolume() const { return master_; }

  // Seconds since an arbitrary origin; used to time voices when silent.
  // Tests may replace it with their own clock.
  void SetClock(std::function<double()> clock);
  void SetPlayObserver(std::function<void(const PlayEvent&)> observer);

  // Frees the device's copy of a clip (called by ~ClipData).
  void ForgetClip(uint64_t clipId);

 private:
  struct Channel {
    uint32_t generation = 0;
    bool active = false;
    bool loop = false;
    bool paused = false;
    double length = 0.0;
    double startedAt = 0.0;  // virtual time at which playback began
    double pausedAt = 0.0;
    float volume = 1.0f;
  };

  AudioDevice() = default;
  bool TryOpenMixer(const Options& options);
  int FreeChannel();
  bool ChannelBusy(int channel) const;
  bool Owns(VoiceId voice) const;
  Mix_Chunk* ChunkFor(const ClipData& clip);
  void ForgetSilentLoops();
  void ApplyVolume(int channel);
  double Now() const;
  bool mixing() const { return mode_ == Mode::Hardware || mode_ == Mode::Dummy; }

  Mode mode_ = Mode::Closed;
  float master_ = 1.0f;
  int maxChannels_ = 256;
  bool warnedFull_ = false;
  std::vector<Channel> channels_;
  std::unordered_map<uint64_t, Mix_Chunk*> chunks_;
  std::unordered_set<uint64_t> onDisk_;  // chunks of clips kept on disk
  std::function<double()> clock_;
  std::function<void(const PlayEvent&)> observer_;
};

}  // namespace engine::audio
