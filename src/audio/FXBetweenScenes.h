// FXBetweenScenes: plays one clip on an object of its own that survives
// scene loads, so the start-of-run jingle keeps sounding while the menu is
// replaced by the run scene. Made by SoundManager::PlayStartFX; the object
// removes itself 0.1 s after its clip ends.
#pragma once

#include "platform/Fields.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace zupi {

class FXBetweenScenes : public engine::Component {
  ZUPI_COMPONENT(FXBetweenScenes)
 public:
  engine::Ref<engine::AudioSource> soundSource;  // added when it wakes

  void Awake() override;
  void SetFXToPlay(engine::AudioClip* fxSound);
  engine::Task DestroyAfter(float time);
};

}  // namespace zupi
