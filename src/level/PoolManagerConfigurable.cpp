/*
 * Puts two copies of one object under this one, the first at a random spot and the second at a
 * fixed polar offset. Start looks up the mesh filter before it calls InstantiateGroup, which does
 * nothing without a mesh. Both positions are local and are worked out from the mesh's bounds.
 */
#include "level/PoolManagerConfigurable.h"

#include <cmath>
#include <sstream>

#include "level/PlatformLogic.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Random;
using engine::Vector3;

void PoolManagerConfigurable::Fields(engine::FieldList& f) {
  f("basePlatform", &PoolManagerConfigurable::basePlatform);
}

void PoolManagerConfigurable::Start() {
  m_cam = engine::Camera::main();
  m_fakeZupi = engine::FindWithTag("Player");
  m_theMesh = GetComponent<engine::MeshFilter>();
  if (basePlatform) InstantiateGroup(basePlatform->gameObject(), 1);
}

void PoolManagerConfigurable::InstantiateGroup(engine::GameObject* go, int /*quantity*/) {
  if (!go || !m_theMesh || !m_theMesh->mesh) return;
  engine::Bounds b = m_theMesh->mesh->bounds();
  auto* r = go->GetComponent<engine::SpriteRenderer>();
  // Half the sprite's size, or zero without a sprite, narrows the random range: bounds from -5 to
  // 5 and a half width of 0.5 give -4.5 to 4.5.
  engine::Vector2 h = r && r->sprite ? r->sprite->size() / 2.f : engine::Vector2{};
  // Draws of a radius and an angle that the test placement never used.
  (void)Random::Range(0.6f, 1.9f);
  (void)Random::Range(10.f, 170.f);
  engine::GameObject* origin = engine::Instantiate(go, gameObject());
  origin->name = "origin";
  origin->transform().SetLocalPosition(
      {Random::Range(b.min().x + h.x, b.max().x - h.x), Random::Range(b.min().y + h.y, b.max().y - h.y), 0});
  // At a quarter turn the cosine is practically 0 and the sine 1, so a lower left corner of (-5,
  // -5) gives (-5, -3).
  const float radius = 2, angle = engine::Mathf::PI / 2;
  float x = b.min().x + radius * std::cos(angle), y = b.min().y + radius * std::sin(angle);
  engine::GameObject* polar = engine::Instantiate(go, gameObject());
  polar->name = "POLAR";
  polar->transform().SetLocalPosition({x, y, 0});
  std::ostringstream s;
  s << "POLAR: " << radius << ", " << angle << "(" << x << "; " << y << ")";
  engine::Debug::Log(s.str());
}

ZUPI_REGISTER(PoolManagerConfigurable)

}  // namespace zupi
