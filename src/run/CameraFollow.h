// On the main camera of a run scene: scrolls up with the hero and never
// down, keeps x at 0, kills the hero when he drops out of the bottom of the
// view and then chases his fall for half a second.
#pragma once

#include "hero/RunCamera.h"
#include "platform/Fields.h"

namespace engine {
class Camera;
}

namespace zupi {

class AcelerometerInput;
class FilageVFX;

class CameraFollow : public RunCamera {
  ZUPI_COMPONENT(CameraFollow)
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Camera> cam;
  engine::Ref<AcelerometerInput> player;
  engine::Ref<engine::GameObject> m_playerGameObject;
  bool m_ZupiHasFallOutsideDown = false;
  float m_StartYPos = 0;
  float m_startTime = 0;
  engine::Ref<FilageVFX> filageSpriteLayer;
  // venonPowerDownOverlay: on RunCamera.
  bool m_followZupi = true;
  float m_startFallingTime = -1;
  float m_fallingFollowDurig = 0.5f;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  void UnFollowZupi() { m_followZupi = false; }
  void ZupiRevive() { m_ZupiHasFallOutsideDown = false; }
};

}  // namespace zupi
