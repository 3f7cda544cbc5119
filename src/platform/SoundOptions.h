// The player's sound options as the game's sound code reads them: music on,
// effects on, and whether sounds may add their flourishes (the pitch steps of
// a chain of jumps). The game's profile provides them, so the sound code
// needs nothing of the profile; until one is provided every option is off.
#pragma once

namespace engine {

class SoundOptions {
 public:
  virtual ~SoundOptions() = default;
  virtual bool MusicOn() const = 0;
  virtual void SetMusicOn(bool on) = 0;
  virtual bool EffectsOn() const = 0;
  virtual bool Flourishes() const = 0;

  // The options provided, or ones that read all off and keep nothing.
  static SoundOptions& Current();
  // `options` lives as long as the process (the provider's static object).
  static void Provide(SoundOptions* options);
};

}  // namespace engine
