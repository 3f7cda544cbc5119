// A platform whose spikes rest down for 1.5 s and stand up for 0.5 s. It
// bounces like any platform; coming down on the raised spikes kills the
// hero unless he wears the bubble. Off screen the spikes stay down.
#pragma once

#include "level/PlatformLogic.h"

namespace engine {
class Sprite;
class AudioClip;
class AudioSource;
}  // namespace engine

namespace zupi {

class PlatformTwoSides : public PlatformLogic {
  ZUPI_COMPONENT(PlatformTwoSides)
 public:
  engine::Sprite* PlatformSpikes = nullptr;
  engine::Sprite* PlatformNoSpikes = nullptr;
  engine::Ref<engine::GameObject> spikeZone;
  engine::AudioClip* spikeFxClip = nullptr;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;
  void SetSpikes(bool spikes);
  // The landing: the spikes are judged first, with the fall speed the hero
  // had before this platform bounces him.
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  bool IsSpikeOn() const { return m_isSpikeOn; }

  engine::Ref<engine::SpriteRenderer> m_sprRenderer;
  float m_changeTimeDown = 1.5f;
  float m_changeTimeUp = 0.5f;
  float m_nextChangeTime = 0;
  bool m_isSpikeOn = true;
  engine::Ref<engine::AudioSource> m_audioSource;

 private:
  // The spike zone is a trigger strip above the top edge: a solid one would
  // hold the hero up, and he must fall onto the points.
  // `landing`: the hero reached the platform itself this step; he passed the
  // spike strip on the way even when no step ended with him inside it.
  void CheckSpikeContact(bool landing);
  bool m_wasTouching = false;
};

}  // namespace zupi
