#include "actors/PowerUpBase.h"

#include "platform/Engine.h"

namespace zupi {

void PowerUpBase::DoAction(engine::GameObject*) { engine::Destroy(gameObject()); }

ZUPI_REGISTER(PowerUpBase)

}  // namespace zupi
