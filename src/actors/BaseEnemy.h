// Base of the enemies that stand on platforms. Enemy behaviours (patrols,
// fans, black holes) derive from it.
#pragma once

#include "level/PolledGameObject.h"

namespace zupi {

class BaseEnemy : public PolledGameObject {
  ZUPI_COMPONENT(BaseEnemy)
 public:
  // Removes the enemy with a puff of the "standartEnemyExplosion" effect.
  virtual void DestroyAndMakeSmoke();
};

}  // namespace zupi
