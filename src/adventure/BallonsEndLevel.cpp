/*
 * Moves the balloon from its own stored position, not the transform's, so a move made elsewhere is
 * overwritten on the next frame; Update idles until SetStarPosition has run.
 */
#include "adventure/BallonsEndLevel.h"

#include "platform/Engine.h"

namespace zupi {

void BallonsEndLevel::SetStarPosition(engine::Vector3 position) {
  m_Pos = position;
  m_speed = 0.8f + 1.4f * engine::Random::value();
  setted = true;
  transform().SetPosition(m_Pos);
}

void BallonsEndLevel::Update() {
  if (!setted) return;
  m_Pos.y += m_speed * engine::Time::deltaTime();
  transform().SetPosition(m_Pos);
}

ZUPI_REGISTER(BallonsEndLevel)

}  // namespace zupi
