// SoundManager: the one component through which the game plays its music
// and effects, one per scene on the main camera. Other components find it
// there (OnMainCamera) and call one named operation per game event.
//
// Lifecycle: created and destroyed with its scene. At Start it adds its two
// channels (music, effects) to its object, copies the effects option from
// the profile (later option changes are heard from the next scene on) and
// starts a random track if music is on. The fall sound sounds at most once
// per scene. Clip slots are scene data; the manager never loads a clip.
#pragma once

#include <vector>

#include "audio/PitchedClips.h"
#include "platform/Fields.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace engine {
class Slider;
}

namespace zupi {

class SoundManager : public engine::Component {
  ZUPI_COMPONENT(SoundManager)
 public:
  std::vector<engine::AudioClip*> musicFiles;
  std::vector<engine::AudioClip*> jumpSound;
  engine::AudioClip* fartSound = nullptr;
  engine::AudioClip* chocolatSound = nullptr;
  engine::AudioClip* springSound = nullptr;
  engine::AudioClip* startLevelSound = nullptr;
  engine::AudioClip* PrizeSound = nullptr;
  engine::AudioClip* SelectSound = nullptr;
  engine::AudioClip* BackSound = nullptr;
  engine::AudioClip* ErrorSound = nullptr;
  engine::AudioClip* LockSound = nullptr;
  engine::AudioClip* fireSound = nullptr;
  engine::AudioClip* fallSound = nullptr;
  engine::AudioClip* ZupiIsGoingToDieSound = nullptr;
  engine::AudioClip* PrizeScroll = nullptr;
  std::vector<engine::AudioClip*> FX_StarBells;
  std::vector<engine::AudioClip*> enemyDead;
  engine::AudioClip* enemyNear = nullptr;
  // Created at Start.
  engine::Ref<engine::AudioSource> soundSource;
  engine::Ref<engine::AudioSource> musicSource;

  static void Fields(engine::FieldList& f);
  // The manager on the object tagged "MainCamera", if there is one.
  static SoundManager* OnMainCamera();

  void Start() override;

  // Effects: silent while effects were off at Start.
  void PlayJumpFX();
  void PlayEnemyDie();
  void PlayFartFX();
  void PlayChocolatFX();
  void PlaySpringFX();
  void PlayZupiFire();
  void PlayZupiFall();
  // A timed sequence for the caller to start: the fall sound 0.5 s later
  // (whatever delayTime says).
  engine::Task PlayZupiFall(float delayTime);
  void PlayZupiIsGoingToDie();
  void PlayAudioClip(engine::AudioClip* ac);
  void PlayPrizeSound();
  void PlayPrizeScroll();
  void PlayStartBells();
  void PlaySelectSound();
  void PlayBackSound();
  void PlayErrorSound();
  // A locked door rattled: a level not yet open.
  void PlayLockSound();
  // The start jingle, on an object that survives the coming scene change.
  void PlayStartFX();
  float StartFxLengthSeconds() const;
  engine::AudioClip* GetNearEnemyAudioClip() const;

  // Music: read the music option from the profile on every call.
  void PlayMusic(int wichMusicfile, float delay);
  void PauseMusic();
  void ResumeMusic();
  void playMusic1();
  void playMusic2();
  void playMusic3();
  // Interface operations (bindable from scene data, with playMusic1..3):
  // a volume slider's current value, or a level (0..1) given as the
  // binding's argument.
  void MusicVolumeChanged(engine::Slider* slider);
  void changeMusicVolume(float volumeLevel);

  bool fallSoundPlayed() const { return m_fallSoundPlayed; }
  bool playFX() const { return m_playFX; }

 private:
  void OneShot(engine::AudioClip* clip);
  void OneShotOf(const std::vector<engine::AudioClip*>& clips);

  bool m_fallSoundPlayed = false;
  bool m_playFX = true;
  // Bounces in quick succession each sound a little higher or lower.
  PitchedClips m_pitched;
  int m_jumpChain = 0;
  float m_lastJumpAt = -10;
};

}  // namespace zupi
