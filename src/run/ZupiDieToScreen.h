// On the hero's "ZupiVivurToScreen" child: the hero thrown at the viewer
// breaks the screen glass, then the run ends and the menu comes back.
#pragma once

#include "platform/Fields.h"

namespace engine {
class AudioClip;
class SpriteRenderer;
}  // namespace engine

namespace zupi {

class ZupiDieToScreen : public engine::Component {
  ZUPI_COMPONENT(ZupiDieToScreen)
 public:
  engine::AudioClip* cristalSoundClip = nullptr;
  engine::Ref<engine::SpriteRenderer> m_CristalRenderer;
  engine::Ref<engine::GameObject> m_thePlayerGO;
  engine::Ref<engine::GameObject> m_cristalGO;
  // The flight at the viewer that ends in ShowCristal (it stands in for the
  // scene animation that calls it).
  float flyTime = 0.6f;

  static void Fields(engine::FieldList& f);
  void Start() override;

  void ShowCristal();
  engine::Task FlyAtViewer();
  engine::Task EndShow(float waitTime);
  void GoToMenu();
  void SpriteRendererCristalEnabled(bool on);
};

}  // namespace zupi
