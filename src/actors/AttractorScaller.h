// The black hole's gravity field, on a child of the black-hole enemy: the
// hero shrinks as he nears its centre (down to 0.4) and is full size again
// when he leaves it. The kill itself is the enemy's.
#pragma once

#include "platform/Fields.h"

namespace engine {
class CircleCollider2D;
}

namespace zupi {

class AttractorScaller : public engine::Component {
  ZUPI_COMPONENT(AttractorScaller)
 public:
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnTriggerStay2D(engine::Collider2D* other) override;
  void OnTriggerExit2D(engine::Collider2D* other) override;

  // The hero's scale at distance d from the centre of a field of radius r
  // (1 means the field leaves it alone).
  static float ScaleAt(float d, float r);

  engine::Ref<engine::CircleCollider2D> _collider;
  float _radious = 0;
};

}  // namespace zupi
