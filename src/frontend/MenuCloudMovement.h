// MenuCloudMovement: a cloud drifts sideways by a fixed step every frame
// and, once past the edge it drifts to, comes back in from the other edge
// at its starting height. Positions are local: a scaled parent sets how far
// the edges are on screen.
//
// Lifecycle: remembers the start position at Start, moves every frame.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class MenuCloudMovement : public engine::Component {
  ZUPI_COMPONENT(MenuCloudMovement)
 public:
  enum class MovementDir { left = -1, right = 1 };

  void Start() override;
  void Update() override;

  static void Fields(engine::FieldList& f);

  MovementDir movementDirection = MovementDir::right;
  float speed = 1;
  bool sinMovement = false;

 private:
  float m_startPosX = 0;
  float m_startPosY = 0;
  float m_viewportHalfSize = 4;
};

}  // namespace zupi
