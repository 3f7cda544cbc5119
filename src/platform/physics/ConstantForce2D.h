// ConstantForce2D: pushes its object's Rigidbody2D on every physics step
// while enabled (world force, plus a force along the object's own axes,
// plus torque).
#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"

namespace engine {

class ConstantForce2D : public Component {
  ZUPI_COMPONENT(ConstantForce2D)
 public:
  void FixedUpdate() override;

  Vector2 force{};
  Vector2 relativeForce{};
  float torque = 0;

  static void Fields(FieldList& f);
};

}  // namespace engine
