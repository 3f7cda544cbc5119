// A pooled platform that swings sideways about the x of its first
// placement (later placements move it there at its own speed), turning at
// `lineDistance` or, with `avoidOffScreen`, before it leaves the screen.
#pragma once

#include "level/PlatformLogic.h"

namespace zupi {

class PlatformPingPong : public PlatformLogic {
  ZUPI_COMPONENT(PlatformPingPong)
 public:
  float lineDistance = 1;
  float speed = 0.5f;
  bool avoidOffScreen = false;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;
  void Reposition(engine::Vector3 t) override;

  engine::Vector3 initialPos{};
  engine::Vector3 m_onScreenPos{};
  engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
  engine::Vector3 prevPos{};
};

}  // namespace zupi
