// A bomb of a chain. The bomb with no predecessor is lit when it starts;
// the hero touching a bomb removes it and, if it was lit, lights the one
// before it.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Animation;
}

namespace zupi {

class BombScript : public engine::Component {
  ZUPI_COMPONENT(BombScript)
 public:
  engine::Ref<BombScript> prevBomb;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void AnimateBomb();
  bool IsLit() const;

  engine::Ref<engine::Animation> m_anim;
};

}  // namespace zupi
