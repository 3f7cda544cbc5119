// LandingSquash: the hero's picture squashes wide and short for a moment each
// time a platform bounces him up, and springs back, his feet staying put. Only
// the drawing moves (SpriteRenderer::squash on his sprite and on the hat drawn
// over him, about his feet): his transform, collider and clips stay as they
// are, and the hat overlay still picks its frames from his clips. Nothing
// while he is dead or flying, and nothing with reduced motion.
//
// Lifecycle: on the hero; finds his "Hat" child's renderer each frame a
// squash runs; leaves both renderers unsquashed when it ends or is disabled.
#pragma once

#include "platform/Fields.h"
#include "platform/Math.h"

namespace zupi {

class LandingSquash : public engine::Component {
  ZUPI_COMPONENT(LandingSquash)
 public:
  static void Fields(engine::FieldList& f);
  void Update() override;
  void OnDisable() override;

  // The squash at `t` seconds of `seconds` (1, 1 at both ends).
  static engine::Vector2 ScaleAt(float t, float seconds, float depth);

  float seconds = 0.18f;
  float depth = 0.2f;

 private:
  void Apply(engine::Vector2 k);

  float m_lastVy = 0;
  float m_t = -1;  // time into the squash running, -1: none
};

}  // namespace zupi
