// A fan that blows an unprotected hero at the screen (the broken-glass
// death). A protected hero destroys it like any enemy.
#pragma once

#include "actors/BaseEnemy.h"

namespace zupi {

class EnemyVentilator : public BaseEnemy {
  ZUPI_COMPONENT(EnemyVentilator)
 public:
  static void Fields(engine::FieldList& f);
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace zupi
