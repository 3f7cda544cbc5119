/*
 * Hangs one randomly chosen piece at a time in a container, a full screen above the view's top
 * edge, and makes another once the container is empty and a short wait is over. Start has to find
 * the camera and make the container first, or Update does nothing.
 */
#include "backgrounds/BkgSpawnerRollerCoaster.h"

#include <string>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Random;

void BkgSpawnerRollerCoaster::Fields(engine::FieldList& f) {
  f("rollerToSpawn", &BkgSpawnerRollerCoaster::rollerToSpawn)("meanDistance", &BkgSpawnerRollerCoaster::meanDistance);
}

void BkgSpawnerRollerCoaster::Start() {
  m_cam = engine::Camera::main();
  engine::GameObject* c = gameObject()->world()->CreateObject("rollerContainer", gameObject());
  if (m_cam) c->transform().SetPosition(m_cam->ViewportToWorldPoint({0, 1, 1}));
  roallerContainer = c;
  m_nextCheck = engine::Time::time() + 3;
}

void BkgSpawnerRollerCoaster::Update() {
  if (rollerToSpawn.empty() || !m_cam || !roallerContainer) return;
  float now = engine::Time::time();
  // The draw comes first, so it is taken on every frame that gets here, even during the wait;
  // swapping the two tests would shift the random sequence for everything drawn after it.
  if (!(Random::value() > 0.5f && now > m_nextCheck)) return;
  engine::Vector3 p = m_cam->ScreenToWorldPoint({0, 2.f * engine::Screen::height(), 1});
  if (roallerContainer->children().size() > 0) return;
  m_lastYPos = p.y;
  engine::GameObject* tmpl = rollerToSpawn[Random::Range(0, static_cast<int>(rollerToSpawn.size()))].get();
  if (!tmpl) return;
  engine::GameObject* piece =
      engine::Instantiate(tmpl, engine::Vector3{0, p.y, p.z}, tmpl->transform().rotation(), roallerContainer.get());
  piece->name = "roller_" + std::to_string(p.y) + "_" + std::to_string(now);
  for (auto* sr : piece->GetComponentsInChildren<engine::SpriteRenderer>(true)) sr->sortingOrder = -30;
  // The next wait is anything from 0 to 5 seconds.
  m_nextCheck = now + 5 * Random::value();
}

ZUPI_REGISTER(BkgSpawnerRollerCoaster)

}  // namespace zupi
