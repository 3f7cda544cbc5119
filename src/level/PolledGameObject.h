// Base of every level object the generator places and recycles: platforms,
// enemies and pickups. Knows its sprite renderer, moves and activates in one
// call, and lines itself up horizontally with a point or another object.
#pragma once

#include "platform/Fields.h"
#include "platform/render/Bounds.h"

namespace engine {
class SpriteRenderer;
}

namespace zupi {

class PolledGameObject : public engine::Component {
  ZUPI_COMPONENT(PolledGameObject)
 public:
  enum class xAlignement { center = 0, left = -1, right = 1 };
  enum class yAlignement { center = 0, down = -1, up = 1 };

  engine::Ref<engine::SpriteRenderer> m_renderer;

  void Awake() override;

  // Activates the object and places it at the world position t.
  virtual void Reposition(engine::Vector3 t);
  engine::Bounds GetBoundsInWorldCoords() const;
  void AlignXTo(float xPos, engine::Vector3 dispWU, xAlignement alignX);
  void AlignXTo(engine::GameObject* targetGO, xAlignement targetAlign, engine::Vector3 dispWU, xAlignement alignX);
};

}  // namespace zupi
