/*
 * Keeps a list of enabled cameras, from which main() and allCameras() choose, and converts points
 * between world, viewport and screen. Conversions between world and screen pass through viewport
 * space, so the camera's position and size matter only in the world half and the pixel size only
 * in the screen half. The view's width follows from orthographicSize and the screen's aspect.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/FieldTraits.h"
#include "platform/render/Screen.h"

namespace engine {

ZUPI_REGISTER(Camera)

void Camera::Fields(FieldList& f) {
  f("orthographicSize", &Camera::orthographicSize)("depth", &Camera::depth)(
      "backgroundColor", &Camera::backgroundColor)("clearWithBackground", &Camera::clearWithBackground)(
      "cullingMask", &Camera::cullingMask);
}

namespace {
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> list;
  return list;
}
}  // namespace

void Camera::OnEnable() {
  auto& l = Enabled();
  // Removing this camera before adding it prevents duplicates and puts it last, so the list stays
  // in order of enabling. Dead references go too.
  std::erase_if(l, [this](const Ref<Camera>& r) { return !r || r.get() == this; });
  l.push_back(this);
}

void Camera::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

Camera* Camera::main() {
  for (auto& r : Enabled()) {
    Camera* c = r.get();
    if (c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (auto& r : Enabled())
    if (Camera* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
  // Stable, so cameras of equal depth stay in the order they were enabled.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
// The floor of 1 avoids a division by zero while the screen has no height.
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / std::max(1, pixelHeight()); }

Bounds Camera::viewBounds() const {
  Vector3 p = transform().position();
  // Bounds takes the full size and halves it, hence the factors of 2.
  return Bounds(p, {2 * orthographicHalfWidth(), 2 * orthographicSize, 0});
}

// The camera never rotates in this game: conversions are a scale and a shift.
Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
  Vector3 p = transform().position();
  float hw = orthographicHalfWidth(), hh = orthographicSize;
  // With the camera at x 10 and a half-width of 4, world x 12 gives (12 - 10 + 4) / 8 = 0.75;
  // ViewportToWorldPoint returns 10 - 4 + 0.75 * 8 = 12.
  return {(w.x - p.x + hw) / (2 * hw), (w.y - p.y + hh) / (2 * hh), w.z - p.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Vector3 p = transform().position();
  float hw = orthographicHalfWidth(), hh = orthographicSize;
  return {p.x - hw + v.x * 2 * hw, p.y - hh + v.y * 2 * hh, p.z + v.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const { return {v.x * pixelWidth(), v.y * pixelHeight(), v.z}; }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  return {s.x / std::max(1, pixelWidth()), s.y / std::max(1, pixelHeight()), s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

}  // namespace engine
