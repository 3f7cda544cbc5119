/*
 * Hands a pooled object to the shared pool manager on entering the trigger and again while it
 * stays, ignoring colliders whose object has no PolledGameObject.
 */
#include "level/PollerDesactivator.h"

#include "level/ObjectPoolManager.h"
#include "platform/physics/Collider2D.h"

namespace zupi {

void PollerDesactivator::HandBack(engine::Collider2D* other) {
  if (!other || !ObjectPoolManager::SharedInstance) return;
  if (auto* p = other->gameObject()->GetComponent<PolledGameObject>())
    ObjectPoolManager::SharedInstance->DisablePooleableObject(p);
}

ZUPI_REGISTER(PollerDesactivator)

}  // namespace zupi
