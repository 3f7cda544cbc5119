/*
 * Removes a bullet on the first Update that finds its renderer not visible; an object with no
 * renderer goes on its first Update.
 */
#include "actors/BulletLogic.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/RendererComponent.h"

namespace zupi {

void BulletLogic::Fields(engine::FieldList& f) { f("hitPower", &BulletLogic::hitPower); }

void BulletLogic::Start() { m_renderer = GetComponent<engine::RendererComponent>(); }

void BulletLogic::Update() {
  if (!m_renderer || !m_renderer->isVisible()) engine::Destroy(gameObject());
}

ZUPI_REGISTER(BulletLogic)

}  // namespace zupi
