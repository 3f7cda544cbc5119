// An enemy that always faces the hero (its pictures face right unmirrored).
#pragma once

#include "actors/BaseEnemy.h"

namespace zupi {

class Hero;

class EnemyLookAtPlayer : public BaseEnemy {
  ZUPI_COMPONENT(EnemyLookAtPlayer)
 public:
  static void Fields(engine::FieldList& f);
  void Awake() override;
  void Update() override;

  engine::Ref<Hero> m_player;
};

}  // namespace zupi
