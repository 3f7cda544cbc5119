/*
 * Moves a cloud sideways in local space and wraps it round at the edges, with an optional gentle
 * bob about the height noted in Start.
 */
#include "frontend/MenuCloudMovement.h"

#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/Time.h"

namespace zupi {

void MenuCloudMovement::Fields(engine::FieldList& f) {
  f("movementDirection", &MenuCloudMovement::movementDirection)("speed", &MenuCloudMovement::speed)(
      "sinMovement", &MenuCloudMovement::sinMovement);
}

void MenuCloudMovement::Start() {
  engine::Vector3 p = transform().localPosition();
  m_startPosX = p.x;
  m_startPosY = p.y;
}

void MenuCloudMovement::Update() {
  engine::Vector3 p = transform().localPosition();
  // A step per frame on purpose: the clouds are decoration and keep their pace whatever the clock.
  p.x += speed / 100.f * static_cast<float>(movementDirection);
  // The bob reaches 0.01 either side of the start height. It follows the global clock, so clouds
  // using it rise and fall together.
  if (sinMovement) p.y = m_startPosY + std::sin(engine::Time::time()) / 100.f;
  // The edges are at 4 and -4. At speed 1 a step is 0.01, so a full crossing takes about 800
  // frames.
  if (p.x > m_viewportHalfSize || p.x < -m_viewportHalfSize) {
    p.x = movementDirection == MovementDir::right ? -m_viewportHalfSize : m_viewportHalfSize;
    p.y = m_startPosY;
  }
  transform().SetLocalPosition(p);
}

ZUPI_REGISTER(MenuCloudMovement)

}  // namespace zupi
