// The venom overlay: pieces that darken the screen around the hero (the
// middle piece is the tinted centre with a clear hole), fading in, spinning
// slowly with him and fading out in the last second. It is reached through
// the main camera's venonPowerDownOverlay (hero/RunCamera.h), and wires itself
// there when it wakes if the scene left that empty.
#pragma once

#include <vector>

#include "platform/Coroutine.h"
#include "platform/Fields.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
class Camera;
}

namespace zupi {

class Hero;

class VenonOverlay : public engine::Component {
  ZUPI_COMPONENT(VenonOverlay)
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> VenonQuads;

  static void Fields(engine::FieldList& f);
  // The overlay the main camera points at, if any.
  static VenonOverlay* OnMainCamera();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Switches the overlay on (adding timeActive to the time left) or off.
  void ActiveQuads(bool act, float timeActive);
  bool IsActive() const { return m_isActive; }
  float ActiveUntil() const { return m_ActiveUntil; }

  engine::Ref<engine::GameObject> m_playerGO;
  engine::Ref<Hero> m_playerScript;
  float m_ActiveUntil = 0;
  engine::Vector3 m_rotVector{};
  engine::Ref<engine::Camera> m_cam;
  engine::Color m_originalAlphaColor{}, m_currentAlphaColor{};
  bool m_isActive = false;

 private:
  engine::Task FadeIn();
  void PaintAll(engine::Color c);
  void FollowHero();
};

}  // namespace zupi
