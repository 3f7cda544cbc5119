/*
 * Feeds up to three loads into the Rigidbody2D on the same object each fixed update; the body is
 * looked up every time, so no pointer to it is held between steps.
 */
#include "platform/physics/ConstantForce2D.h"

#include "platform/FieldTraits.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {

ZUPI_REGISTER(ConstantForce2D)

void ConstantForce2D::Fields(FieldList& f) {
  f("force", &ConstantForce2D::force)("relativeForce", &ConstantForce2D::relativeForce)("torque",
                                                                                        &ConstantForce2D::torque);
}

void ConstantForce2D::FixedUpdate() {
  Rigidbody2D* rb = GetComponent<Rigidbody2D>();
  if (!rb) return;
  // Loads left at zero make no call at all.
  if (force.x != 0 || force.y != 0) rb->AddForce(force);
  if (relativeForce.x != 0 || relativeForce.y != 0) rb->AddRelativeForce(relativeForce);
  if (torque != 0) rb->AddTorque(torque);
}

}  // namespace engine
