/*
 * Stores one anchor height and derives the layer's y from it and the camera each frame, so no
 * error builds up from adding small steps. Anything that moves the layer or changes its depth must
 * anchor again, or the next LateUpdate pulls it back to the old line.
 */
#include "backgrounds/InGameBackgroundLayers.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Vector3;

void InGameBackgroundLayers::Fields(engine::FieldList& f) {
  f("backgroundLayerDepth", &InGameBackgroundLayers::backgroundLayerDepth);
}

void InGameBackgroundLayers::Awake() { FetchCameraAndRenderer(); }

void InGameBackgroundLayers::FetchCameraAndRenderer() {
  cam = engine::Camera::main();
  // Templates may hang the picture on a child to place it off the pivot.
  m_renderer = GetComponentInChildren<engine::SpriteRenderer>(true);
}

float InGameBackgroundLayers::CameraY() const { return cam ? cam->transform().position().y : 0.f; }

// Inverts ParallaxY. At y 12 with the camera at 10 and depth 0.3, the anchor is 12 - 10 * 0.7 = 5;
// with the camera at 20 the layer then stands at 5 + 14 = 19.
void InGameBackgroundLayers::AnchorToCurrentHeight() {
  m_initialYValue = transform().position().y - CameraY() * (1 - backgroundLayerDepth);
}

void InGameBackgroundLayers::Start() {
  FetchCameraAndRenderer();
  AnchorToCurrentHeight();
}

void InGameBackgroundLayers::SetDepth(float depth) {
  backgroundLayerDepth = depth;
  AnchorToCurrentHeight();
}

void InGameBackgroundLayers::LateUpdate() {
  // Picks up a main camera that appeared after Start; until then the height counts as 0.
  if (!cam) cam = engine::Camera::main();
  Vector3 p = transform().position();
  transform().SetPosition({p.x, ParallaxY(m_initialYValue, CameraY(), backgroundLayerDepth), p.z});
  float now = engine::Time::time();
  if (now <= m_lastCheckToDestroy) return;
  m_lastCheckToDestroy = now + 0.5f;
  if (HasScrolledOutBelow()) engine::Destroy(gameObject());
}

bool InGameBackgroundLayers::HasScrolledOutBelow() const {
  if (!cam) return false;
  if (m_renderer && m_renderer->isVisible()) return false;
  Vector3 p = transform().position();
  if (cam->WorldToScreenPoint(p).y >= -6) return false;
  // The pivot may be below the view while a tall picture still reaches into it, so one corner
  // above the edge keeps the layer.
  if (m_renderer && m_renderer->sprite)
    for (engine::Vector2 v : m_renderer->sprite->vertices())
      if (cam->WorldToScreenPoint(p + Vector3(v)).y > 0) return false;
  return true;
}

ZUPI_REGISTER(InGameBackgroundLayers)

}  // namespace zupi
