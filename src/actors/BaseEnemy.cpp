#include "actors/BaseEnemy.h"

#include "platform/Engine.h"

namespace zupi {

void BaseEnemy::DestroyAndMakeSmoke() {
  if (engine::GameObject* smoke = engine::Resources::Load("standartEnemyExplosion"))
    engine::Instantiate(smoke, transform().position());
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(BaseEnemy)

}  // namespace zupi
