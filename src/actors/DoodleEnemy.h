// A simple stand-alone enemy: a bullet removes it (no score), touching it
// kills the hero whatever protects him.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class DoodleEnemy : public engine::Component {
  ZUPI_COMPONENT(DoodleEnemy)
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace zupi
