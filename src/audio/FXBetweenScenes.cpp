/*
 * Plays one clip on an object kept across scene loads, then destroys that object; Awake adds the
 * source that SetFXToPlay plays on.
 */
#include "audio/FXBetweenScenes.h"

#include "platform/Engine.h"

namespace zupi {

void FXBetweenScenes::Awake() {
  gameObject()->DontDestroyOnLoad();
  soundSource = gameObject()->AddComponent<engine::AudioSource>();
}

void FXBetweenScenes::SetFXToPlay(engine::AudioClip* fxSound) {
  if (soundSource) soundSource->PlayOneShot(fxSound);
  // A null clip counts as zero length, so the object still goes after 0.1 s.
  StartCoroutine(DestroyAfter((fxSound ? fxSound->length() : 0.0f) + 0.1f));
}

engine::Task FXBetweenScenes::DestroyAfter(float time) {
  co_await engine::WaitForSeconds{time};
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(FXBetweenScenes)

}  // namespace zupi
