/*
 * Moves the platform by movingSpeed units a second, leftwards when negative; past 1.8 on either
 * side it reappears at the opposite edge.
 */
#include "level/MovingPlatform.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"

namespace zupi {

void MovingPlatform::Fields(engine::FieldList& f) {
  PlatformLogic::Fields(f);
  f("movingSpeed", &MovingPlatform::movingSpeed);
}

void MovingPlatform::Update() {
  engine::Vector3 p = transform().position();
  p.x += movingSpeed * engine::Time::deltaTime();
  if (p.x > 1.8f)
    p.x = -1.8f;
  else if (p.x < -1.8f)
    p.x = 1.8f;
  transform().SetPosition(p);
}

ZUPI_REGISTER(MovingPlatform)

}  // namespace zupi
