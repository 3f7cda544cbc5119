/*
 * Moves a walker the way its x scale faces and, once nothing lies under its probe object, flips
 * the sign of that scale, which also reverses the next step.
 */
#include "level/PiensitoPlatform.h"

#include "level/PlatformLogic.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Physics2D.h"

namespace zupi {

bool GroundBelow(engine::Vector3 from, float length, const engine::GameObject* self) {
  // The box hangs down from the point, so its centre sits half the length lower: a length of 0.04
  // covers y down to y - 0.04.
  engine::Vector2 centre{from.x, from.y - length / 2};
  for (engine::Collider2D* c : engine::Physics2D::OverlapBoxAll(centre, {0.002f, length})) {
    bool own = false;
    for (engine::GameObject* o = c->gameObject(); o; o = o->parent())
      if (o == self) own = true;
    if (!own) return true;
  }
  return false;
}

void PiensitoPlatform::Fields(engine::FieldList& f) {
  f("platform", &PiensitoPlatform::platform)("speed", &PiensitoPlatform::speed)("groundDetection",
                                                                                &PiensitoPlatform::groundDetection);
}

void PiensitoPlatform::Update() {
  engine::Vector3 s = transform().localScale();
  float facing = s.x < 0 ? -1.f : 1.f;
  // A positive x scale walks left, a negative one right.
  transform().Translate({-speed * engine::Time::deltaTime() * facing, 0, 0});
  if (!groundDetection) return;
  if (GroundBelow(groundDetection->transform().position(), 0.04f, gameObject())) return;
  // Turning is a half turn about the vertical axis: a mirror in 2D.
  transform().SetLocalScale({MovingLeft ? -std::abs(s.x) : std::abs(s.x), s.y, s.z});
  // Flipped only after the scale is set, because the new sign is picked from the old heading.
  MovingLeft = !MovingLeft;
}

ZUPI_REGISTER(PiensitoPlatform)

}  // namespace zupi
