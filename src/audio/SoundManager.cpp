/*
 * Turns named game events into sound on two channels that Start creates. Effects for the shared
 * channel end in OneShot, which drops them when muted or when the channel does not exist yet; the
 * start jingle goes round it on an object of its own, behind its own mute test. PlayMusic is gated
 * by the music option instead. Jump sounds also keep a count of quick jumps and a cache of pitched
 * copies.
 */
#include "audio/SoundManager.h"

#include "audio/FXBetweenScenes.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Random.h"
#include "platform/SoundOptions.h"
#include "platform/Time.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace zupi {

void SoundManager::Fields(engine::FieldList& f) {
  f("musicFiles", &SoundManager::musicFiles)("jumpSound", &SoundManager::jumpSound)(
      "fartSound", &SoundManager::fartSound)("chocolatSound", &SoundManager::chocolatSound)(
      "springSound", &SoundManager::springSound)("startLevelSound", &SoundManager::startLevelSound)(
      "PrizeSound", &SoundManager::PrizeSound)("SelectSound", &SoundManager::SelectSound)(
      "BackSound", &SoundManager::BackSound)("ErrorSound", &SoundManager::ErrorSound)(
      "LockSound", &SoundManager::LockSound)("fireSound", &SoundManager::fireSound)(
      "fallSound", &SoundManager::fallSound)("ZupiIsGoingToDieSound", &SoundManager::ZupiIsGoingToDieSound)(
      "PrizeScroll", &SoundManager::PrizeScroll)("FX_StarBells", &SoundManager::FX_StarBells)(
      "enemyDead", &SoundManager::enemyDead)("enemyNear", &SoundManager::enemyNear);
}

SoundManager* SoundManager::OnMainCamera() {
  engine::GameObject* camera = engine::FindWithTag("MainCamera");
  // Null when no object has the tag or the tagged one has no manager, so callers must test it.
  return camera ? camera->GetComponent<SoundManager>() : nullptr;
}

void SoundManager::Start() {
  musicSource = gameObject()->AddComponent<engine::AudioSource>();
  soundSource = gameObject()->AddComponent<engine::AudioSource>();
  m_playFX = engine::SoundOptions::Current().EffectsOn();
  // Both channels must be added first, since PlayMusic gives up without its source; -1 asks for a
  // random track.
  PlayMusic(-1, 0);
  m_fallSoundPlayed = false;
}

// ---- effects ---------------------------------------------------------------------

void SoundManager::OneShot(engine::AudioClip* clip) {
  if (!m_playFX || !soundSource) return;
  soundSource->PlayOneShot(clip);
}

void SoundManager::OneShotOf(const std::vector<engine::AudioClip*>& clips) {
  // Returning before the draw keeps an empty list from being indexed. The index relies on Range
  // leaving out its upper bound: 3 clips give 0, 1 or 2.
  if (!m_playFX || clips.empty()) return;
  OneShot(clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))]);
}

void SoundManager::PlayJumpFX() {
  // The clip is drawn exactly as for any other set (same draws of the
  // game's random sequence); a chain of bounces then walks it through a few
  // small pitch steps, back to its own pitch after a pause.
  if (!m_playFX || jumpSound.empty()) return;
  engine::AudioClip* clip =
      jumpSound[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(jumpSound.size())))];
  float now = engine::Time::time();
  // Jumps at 5.0, 6.0 and 7.0 s count 0, 1, 2; one at 9.0 s starts again at 0. The initial -10
  // makes a first jump start at 0 too.
  m_jumpChain = now - m_lastJumpAt < 1.5f ? m_jumpChain + 1 : 0;
  m_lastJumpAt = now;
  static constexpr float kSteps[] = {0.f, 0.6f, 1.2f, 0.3f, -0.5f};
  // The sixth quick jump has count 5 and is back at 0 semitones.
  float semitones = kSteps[m_jumpChain % 5];
  // Get resamples a clip once per step and then reuses the copy, so only the first use of a step
  // costs that work.
  OneShot(engine::SoundOptions::Current().Flourishes() ? m_pitched.Get(clip, semitones) : clip);
}
void SoundManager::PlayEnemyDie() { OneShotOf(enemyDead); }
void SoundManager::PlayFartFX() { OneShot(fartSound); }
void SoundManager::PlayChocolatFX() { OneShot(chocolatSound); }
void SoundManager::PlaySpringFX() { OneShot(springSound); }
void SoundManager::PlayZupiFire() { OneShot(fireSound); }

void SoundManager::PlayZupiFall() {
  // With effects off the flag stays unset, so fallSoundPlayed() stays false.
  if (!m_playFX || m_fallSoundPlayed) return;
  m_fallSoundPlayed = true;
  OneShot(fallSound);
}

engine::Task SoundManager::PlayZupiFall(float /*delayTime*/) {
  // The wait is fixed; callers pass the bath-tub clip's time but the fall
  // must follow sooner.
  engine::Ref<SoundManager> self(this);
  // The manager may be destroyed during the wait. After resuming only self is used, and a null
  // there drops the sound.
  co_await engine::WaitForSeconds{0.5f};
  if (SoundManager* manager = self.get()) manager->PlayZupiFall();
}

void SoundManager::PlayZupiIsGoingToDie() { OneShot(ZupiIsGoingToDieSound); }
void SoundManager::PlayAudioClip(engine::AudioClip* ac) { OneShot(ac); }
void SoundManager::PlayPrizeSound() { OneShot(PrizeSound); }
void SoundManager::PlayPrizeScroll() { OneShot(PrizeScroll); }

void SoundManager::PlayStartBells() {
  if (!m_playFX) return;
  if (FX_StarBells.empty()) {
    engine::Debug::LogError("SoundManager: FX_StarBells has no clip");
    return;
  }
  OneShot(FX_StarBells[0]);
}

void SoundManager::PlaySelectSound() { OneShot(SelectSound); }
void SoundManager::PlayBackSound() { OneShot(BackSound); }
void SoundManager::PlayErrorSound() { OneShot(ErrorSound); }
void SoundManager::PlayLockSound() { OneShot(LockSound); }

void SoundManager::PlayStartFX() {
  if (!m_playFX) return;
  engine::GameObject* player = engine::World::Current()->CreateObject("Play fx and destroy");
  FXBetweenScenes* fx = player->AddComponent<FXBetweenScenes>();
  fx->SetFXToPlay(startLevelSound);
}

// Gives the clip's length even with effects off, and 0 with no clip.
float SoundManager::StartFxLengthSeconds() const { return startLevelSound ? startLevelSound->length() : 0.0f; }

// Null doubles as the mute, so callers must accept it.
engine::AudioClip* SoundManager::GetNearEnemyAudioClip() const { return m_playFX ? enemyNear : nullptr; }

// ---- music -----------------------------------------------------------------------

void SoundManager::PlayMusic(int wichMusicfile, float delay) {
  // With the option off this leaves a running track alone and draws no random number.
  if (musicFiles.empty() || !engine::SoundOptions::Current().MusicOn()) return;
  if (wichMusicfile == -1) wichMusicfile = engine::Random::Range(0, static_cast<int>(musicFiles.size()));
  // Catches fixed numbers too high for the list: playMusic3 asks for 2, which two tracks (0 and 1)
  // cannot serve.
  if (wichMusicfile < 0 || static_cast<std::size_t>(wichMusicfile) >= musicFiles.size()) {
    engine::Debug::LogError("SoundManager: no music track " + std::to_string(wichMusicfile));
    return;
  }
  if (!musicSource) return;
  musicSource->clip = musicFiles[static_cast<std::size_t>(wichMusicfile)];
  musicSource->loop = true;
  musicSource->PlayDelayed(delay);
}

void SoundManager::PauseMusic() {
  // The isPlaying tests here and in ResumeMusic make a repeated call do nothing.
  if (musicSource && musicSource->isPlaying()) musicSource->Pause();
}

void SoundManager::ResumeMusic() {
  if (musicSource && !musicSource->isPlaying()) musicSource->Play();
}

void SoundManager::playMusic1() {
  // The option goes on first; PlayMusic would otherwise return at once if music was off.
  engine::SoundOptions::Current().SetMusicOn(true);
  PlayMusic(0, 0);
}

void SoundManager::playMusic2() {
  engine::SoundOptions::Current().SetMusicOn(true);
  PlayMusic(1, 0);
}

void SoundManager::playMusic3() {
  engine::SoundOptions::Current().SetMusicOn(true);
  PlayMusic(2, 0);
}

void SoundManager::MusicVolumeChanged(engine::Slider* slider) {
  if (slider) changeMusicVolume(slider->value);
}

void SoundManager::changeMusicVolume(float volumeLevel) {
  // Before Start there is no channel, and the level is not kept for later.
  if (musicSource) musicSource->SetVolume(volumeLevel);
}

ZUPI_REGISTER(SoundManager)
ZUPI_UI_ACTION(SoundManager, playMusic1)
ZUPI_UI_ACTION(SoundManager, playMusic2)
ZUPI_UI_ACTION(SoundManager, playMusic3)
ZUPI_UI_ACTION(SoundManager, MusicVolumeChanged)
ZUPI_UI_ACTION(SoundManager, changeMusicVolume)

}  // namespace zupi
