/*
 * Flies a sprite back and forth across the menu, with the sign of movingSpeed as the single source
 * of direction. Update moves it and asks HasLeftTheView, and TurnBack then draws a new speed,
 * height and start point. FaceDirection has to follow each change of sign.
 */
#include "frontend/MosquitoMenuMovement.h"

#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

void MosquitoMenuMovement::Fields(engine::FieldList& f) {
  f("movingSpeed", &MosquitoMenuMovement::movingSpeed)("baseLineY", &MosquitoMenuMovement::baseLineY);
}

void MosquitoMenuMovement::Start() {
  // The picture may sit on a child (scaled up to undo the parent's 0.4).
  if (auto* sr = GetComponentInChildren<engine::SpriteRenderer>(true))
    if (sr->sprite) spriteVertices = sr->sprite->vertices();
  engine::Camera* cam = engine::Camera::main();
  float size = cam && cam->orthographicSize > 0 ? cam->orthographicSize : 2.6666667f;
  m_viewportMaxX = 2.f / size + 1.f;
  m_viewportMinX = -m_viewportMaxX;
  baseLineY = transform().localPosition().y;
  FaceDirection();
}

void MosquitoMenuMovement::Update() {
  engine::Vector3 p = transform().localPosition();
  p.x += movingSpeed * engine::Time::deltaTime();
  // The height is computed from baseLineY rather than added up, so the bob stays within 0.5 of it
  // and cannot drift.
  p.y = baseLineY + 0.5f * std::sin(2.f * engine::Time::time());
  transform().SetLocalPosition(p);
  if (HasLeftTheView(p.x)) TurnBack();
}

bool MosquitoMenuMovement::HasLeftTheView(float x) const {
  for (const engine::Vector2& v : spriteVertices) {
    // With an orthographic size of 2.6666667 the limit is 1.75, so flying right, a point with v.x
    // = 0.5 is gone once x exceeds 5.625.
    bool gone = movingSpeed > 0 ? 0.4f * x > m_viewportMaxX + v.x : 0.4f * x < m_viewportMinX - v.x;
    if (!gone) return false;
  }
  return true;
}

void MosquitoMenuMovement::TurnBack() {
  using engine::Random;
  engine::Vector3 p = transform().localPosition();
  if (movingSpeed > 0) {
    movingSpeed = Random::Range(-1.f, -0.3f);
    baseLineY = Random::Range(-2.f, 5.f);
    p.x = Random::Range(2.8f, 5.f);
  } else {
    movingSpeed = Random::Range(0.3f, 1.f);
    baseLineY = Random::Range(-2.f, 5.f);
    p.x = Random::Range(-5.f, -2.8f);
  }
  transform().SetLocalPosition(p);
  FaceDirection();
}

void MosquitoMenuMovement::FaceDirection() {
  engine::Vector3 s = transform().localScale();
  // The x scale is overwritten with 1 or -1, so any other width scaling must sit on another
  // object.
  transform().SetLocalScale({movingSpeed > 0 ? -1.f : 1.f, s.y, s.z});
}

ZUPI_REGISTER(MosquitoMenuMovement)

}  // namespace zupi
