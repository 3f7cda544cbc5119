/*
 * Drifts one decoration sideways and destroys it once it is out of sight past its far side or
 * below the view. A spawner calls ReSet before Start runs; m_wasReSet then tells Start to leave
 * out the base class's Start. Update moves the object and asks HasDriftedAway whether it is
 * finished.
 */
#include "backgrounds/BkgObjectScript.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Random;

void BkgObjectScript::Fields(engine::FieldList& f) {
  InGameBackgroundLayers::Fields(f);
  f("movementDirection", &BkgObjectScript::movementDirection)("speed", &BkgObjectScript::speed);
}

void BkgObjectScript::Awake() {
  InGameBackgroundLayers::Awake();
  m_spriteRenderer = m_renderer;
}

void BkgObjectScript::ReSet(movementDir dir, float objSpeed, float alpha) {
  if (!cam) FetchCameraAndRenderer();
  m_wasReSet = true;
  backgroundLayerDepth = Random::Range(0.4f, 0.8f);
  AnchorToCurrentHeight();
  movementDirection = dir;
  // Only exactly -1 asks for a random speed; other values are clamped, so 0.01 becomes 0.015.
  if (objSpeed == -1) objSpeed = Random::Range(0.05f, 0.5f);
  speed = engine::Mathf::Clamp(objSpeed, 0.015f, 0.5f);
  if (alpha < 0) alpha = Random::Range(0.25f, 0.5f);
  SetAlpha(alpha);
}

void BkgObjectScript::Start() {
  // A spawner's ReSet has already anchored the height; one placed in the
  // scene keeps its place and its depth.
  if (!m_wasReSet) InGameBackgroundLayers::Start();
  if (!cam) FetchCameraAndRenderer();
  m_spriteRenderer = m_renderer;
  // Replaces the alpha ReSet gave with one between about 0.78 and 0.99.
  SetAlpha(Random::RangeInclusive(200, 253) / 255.f);
}

void BkgObjectScript::SetAlpha(float a) {
  if (m_spriteRenderer) m_spriteRenderer->color.a = a;
}

void BkgObjectScript::Update() {
  engine::Vector3 p = transform().position();
  p.x += speed * static_cast<float>(movementDirection) * engine::Time::deltaTime();
  transform().SetPosition(p);
  if (HasDriftedAway()) engine::Destroy(gameObject());
}

bool BkgObjectScript::HasDriftedAway() const {
  if (!cam || (m_spriteRenderer && m_spriteRenderer->isVisible())) return false;
  float x = transform().position().x;
  // The side matters because a cloud moving left starts unseen on the right, where x is positive;
  // without this test it would be destroyed before it came into view.
  if (movementDirection == movementDir::left && x < 0) return true;
  if (movementDirection == movementDir::right && x > 0) return true;
  return cam->WorldToScreenPoint(transform().position()).y < -1.3f;
}

ZUPI_REGISTER(BkgObjectScript)

}  // namespace zupi
