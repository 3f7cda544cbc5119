// A balloon of the finish: once set, it rises at its own steady speed until
// the scene ends (balloons are never removed; they leave with the scene).
#pragma once

#include "platform/Fields.h"

namespace zupi {

class BallonsEndLevel : public engine::Component {
  ZUPI_COMPONENT(BallonsEndLevel)
 public:
  engine::Vector3 m_Pos{};
  float m_speed = 0;  // units per second
  bool setted = false;

  void Update() override;
  // Starts the balloon rising from `position` at 0.8..2.2 units per second.
  void SetStarPosition(engine::Vector3 position);
};

}  // namespace zupi
