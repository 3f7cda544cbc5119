// The finish line's flight of balloons: when the hero enters its trigger
// it releases 12 balloons from below the view (once) and stops the hero's
// jump, so he drops back onto the finish.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace zupi {

class BallonsEndLevel;

class BallonsGenerator : public engine::Component {
  ZUPI_COMPONENT(BallonsGenerator)
 public:
  std::vector<engine::Ref<BallonsEndLevel>> ballons;  // templates
  engine::Ref<engine::GameObject> m_boxCollider;      // not used

  static constexpr int kBalloons = 12;

  static void Fields(engine::FieldList& f);
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  void ReleaseBalloons();
};

}  // namespace zupi
