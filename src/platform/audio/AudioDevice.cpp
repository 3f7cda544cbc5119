/*
 * Turns requests to play clips into voices on a list of channels, where an index in channels_ is
 * also the mixer's channel number. Play takes a free channel, stamps it with a fresh generation
 * and returns both numbers as the VoiceId; later calls compare them in Owns, so an id whose
 * channel was reused does nothing. With a mixer open, SDL_mixer says whether a channel still
 * sounds; in silent mode the clock and the clip's length decide. Converted clips are cached by
 * clip id.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/audio/Wav.h"

namespace engine::audio {
namespace {

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Starts at 1 so that a default VoiceId, with generation 0, does not match a started sound. Close
// leaves it alone, so ids from before a reopen stay stale.
uint32_t g_nextGeneration = 1;

}  // namespace

AudioDevice& AudioDevice::Instance() {
  // Never destroyed: clips held in static storage may still let go of their
  // device copies while the process exits.
  static AudioDevice* device = new AudioDevice();
  return *device;
}

AudioDevice::Mode AudioDevice::Open(const Options& options) {
  if (isOpen()) Close();
  // At least one channel is needed: FreeChannel grows by doubling, and doubling 0 would leave the
  // index it returns out of range.
  channels_.assign(static_cast<std::size_t>(std::max(options.channels, 1)), Channel{});
  warnedFull_ = false;
  if (options.forceSilent) {
    mode_ = Mode::Silent;
    return mode_;
  }
  std::string firstError;
  if (!options.preferDummy) {
    if (TryOpenMixer(options)) {
      const char* driver = SDL_GetCurrentAudioDriver();
      mode_ = driver && std::strcmp(driver, "dummy") == 0 ? Mode::Dummy : Mode::Hardware;
      return mode_;
    }
    // Copied now because the second attempt can overwrite SDL's error text, and the warning should
    // name the first cause.
    firstError = SDL_GetError();
  }
  // No sound card (servers, CI): SDL's dummy driver still runs the mixer, so
  // timing and channel use stay exactly as with a real device.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (TryOpenMixer(options)) {
    mode_ = Mode::Dummy;
    if (!options.preferDummy) Debug::LogWarning("No sound device (" + firstError + "): the game runs without sound");
    return mode_;
  }
  Debug::LogWarning("No sound device (" + (firstError.empty() ? std::string(SDL_GetError()) : firstError) +
                    "): the game runs without sound");
  mode_ = Mode::Silent;
  return mode_;
}

bool AudioDevice::TryOpenMixer(const Options& options) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  host::QuietSoundDriverErrors();
  if (Mix_OpenAudio(options.sampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetError("%s", error.c_str());
    return false;
  }
  Mix_AllocateChannels(static_cast<int>(channels_.size()));
  return true;
}

void AudioDevice::Close() {
  if (mixing()) {
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  chunks_.clear();
  onDisk_.clear();
  channels_.clear();
  mode_ = Mode::Closed;
}

// Gives an invalid voice for a null clip or when no channel can be had; the observer is not told
// of either.
VoiceId AudioDevice::Play(const std::shared_ptr<const ClipData>& clip, float volume, bool loop) {
  if (!clip) return {};
  if (!isOpen()) Open();
  const int channel = FreeChannel();
  if (channel < 0) return {};
  Channel& c = channels_[static_cast<std::size_t>(channel)];
  c = Channel{g_nextGeneration++, true, loop, false, clip->LengthSeconds(), Now(), 0.0, std::clamp(volume, 0.0f, 1.0f)};
  if (mixing()) {
    if (Mix_Chunk* chunk = ChunkFor(*clip)) {
      Mix_Volume(channel, 0);  // the right level is set before the first mix
      Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
      ApplyVolume(channel);
    }
  }
  const VoiceId voice{channel, c.generation};
  if (observer_) observer_({clip->name(), clip->LengthSeconds(), c.volume, loop, voice});
  return voice;
}

void AudioDevice::Stop(VoiceId voice) {
  if (!Owns(voice)) return;
  if (mixing()) Mix_HaltChannel(voice.channel);
  channels_[static_cast<std::size_t>(voice.channel)].active = false;
}

void AudioDevice::Pause(VoiceId voice) {
  // Also false for a voice already paused, so a second Pause does not overwrite pausedAt.
  if (!IsPlaying(voice)) return;
  Channel& c = channels_[static_cast<std::size_t>(voice.channel)];
  c.paused = true;
  c.pausedAt = Now();
  if (mixing()) Mix_Pause(voice.channel);
}

void AudioDevice::Resume(VoiceId voice) {
  if (!Owns(voice)) return;
  Channel& c = channels_[static_cast<std::size_t>(voice.channel)];
  if (!c.paused) return;
  c.paused = false;
  // Shifts the start by the length of the pause: started at 10, paused at 12 and resumed at 20
  // gives 18, so a 5 second clip plays its remaining 3 seconds and ends at 23.
  c.startedAt += Now() - c.pausedAt;
  if (mixing()) Mix_Resume(voice.channel);
}

void AudioDevice::SetVolume(VoiceId voice, float volume) {
  if (!Owns(voice)) return;
  channels_[static_cast<std::size_t>(voice.channel)].volume = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume(voice.channel);
}

bool AudioDevice::IsPlaying(VoiceId voice) const {
  if (!Owns(voice)) return false;
  const Channel& c = channels_[static_cast<std::size_t>(voice.channel)];
  // Mix_Playing counts a paused channel as playing, so paused is tested separately.
  return !c.paused && ChannelBusy(voice.channel);
}

bool AudioDevice::IsPaused(VoiceId voice) const {
  return Owns(voice) && channels_[static_cast<std::size_t>(voice.channel)].paused;
}

int AudioDevice::PlayingCount() const {
  int count = 0;
  for (std::size_t i = 0; i < channels_.size(); ++i)
    count += IsPlaying({static_cast<int>(i), channels_[i].generation}) ? 1 : 0;
  return count;
}

void AudioDevice::StopAll() {
  if (mixing()) Mix_HaltChannel(-1);
  for (Channel& c : channels_) c.active = false;
}

void AudioDevice::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  for (std::size_t i = 0; i < channels_.size(); ++i) ApplyVolume(static_cast<int>(i));
}

// An empty function brings back the steady clock. Start times already stored are not converted, so
// change the clock while nothing plays.
void AudioDevice::SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

void AudioDevice::SetPlayObserver(std::function<void(const PlayEvent&)> observer) { observer_ = std::move(observer); }

void AudioDevice::ForgetClip(uint64_t clipId) {
  auto it = chunks_.find(clipId);
  if (it == chunks_.end()) return;
  if (mixing()) Mix_FreeChunk(it->second);  // halts the channels still playing it
  chunks_.erase(it);
  onDisk_.erase(clipId);
}

int AudioDevice::FreeChannel() {
  for (std::size_t i = 0; i < channels_.size(); ++i)
    if (!ChannelBusy(static_cast<int>(i))) return static_cast<int>(i);
  // Every channel sounds: add more rather than cut a sound short.
  const std::size_t used = channels_.size();
  if (used >= static_cast<std::size_t>(maxChannels_)) {
    if (!warnedFull_) Debug::LogWarning("All " + std::to_string(used) + " sound channels busy: a sound was dropped");
    warnedFull_ = true;
    return -1;
  }
  // Doubles up to the limit, 32 to 64, 128 and 256, and hands out the first new index. Growing may
  // move the elements, so Play takes its Channel reference afterwards.
  channels_.resize(std::min(used * 2, static_cast<std::size_t>(maxChannels_)));
  if (mixing()) Mix_AllocateChannels(static_cast<int>(channels_.size()));
  return static_cast<int>(used);
}

// active stays set when a sound ends by itself, so the mixer or the clock is asked. In silent mode
// a 2 second clip started at 5 is busy until just before 7.
bool AudioDevice::ChannelBusy(int channel) const {
  const Channel& c = channels_[static_cast<std::size_t>(channel)];
  if (!c.active) return false;
  if (mixing()) return Mix_Playing(channel) != 0;
  if (c.loop || c.paused) return true;
  return Now() - c.startedAt < c.length;
}

// The range test comes first because it guards the indexing. A sound that ended by itself is still
// owned until its channel is taken again.
bool AudioDevice::Owns(VoiceId voice) const {
  return voice.channel >= 0 && static_cast<std::size_t>(voice.channel) < channels_.size() &&
         channels_[static_cast<std::size_t>(voice.channel)].generation == voice.generation &&
         channels_[static_cast<std::size_t>(voice.channel)].active;
}

Mix_Chunk* AudioDevice::ChunkFor(const ClipData& clip) {
  if (auto it = chunks_.find(clip.id()); it != chunks_.end()) return it->second;
  // A music loop kept on disk is converted only while it plays: the
  // converted copies of loops no longer playing go first.
  if (clip.keptOnDisk()) ForgetSilentLoops();
  // The samples pass through an in-memory WAV so that SDL_mixer converts them to the device's
  // format. The buffer is needed only during the load.
  const std::vector<uint8_t> wav = EncodeWav(*clip.Samples());
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!chunk) {
    Debug::LogError("Sound '" + clip.name() + "' could not be loaded: " + SDL_GetError());
    return nullptr;
  }
  chunks_.emplace(clip.id(), chunk);
  if (clip.keptOnDisk()) onDisk_.insert(clip.id());
  return chunk;
}

void AudioDevice::ForgetSilentLoops() {
  for (auto it = onDisk_.begin(); it != onDisk_.end();) {
    const auto chunk = chunks_.find(*it);
    bool playing = false;
    // Mix_GetChunk can still name the last chunk of a channel that has finished, so the channel
    // must be busy too. A paused loop counts as busy and keeps its chunk.
    for (int channel = 0; chunk != chunks_.end() && channel < static_cast<int>(channels_.size()); ++channel)
      playing |= ChannelBusy(channel) && Mix_GetChunk(channel) == chunk->second;
    if (playing) {
      ++it;
      continue;
    }
    if (chunk != chunks_.end()) {
      Mix_FreeChunk(chunk->second);
      chunks_.erase(chunk);
    }
    it = onDisk_.erase(it);
  }
}

void AudioDevice::ApplyVolume(int channel) {
  if (!mixing()) return;
  // Voice volume 0.5 under master 0.5 gives 0.25, which is 32 of the mixer's 128 steps.
  const float level = channels_[static_cast<std::size_t>(channel)].volume * master_;
  Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

double AudioDevice::Now() const { return clock_ ? clock_() : SteadySeconds(); }

}  // namespace engine::audio
