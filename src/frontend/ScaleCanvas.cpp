/*
 * Sets the object's local scale once, to the ratio of the camera's view to the object's own size,
 * and leaves it alone when there is no camera or no usable size.
 */
#include "frontend/ScaleCanvas.h"

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"

namespace zupi {

void ScaleCanvas::Start() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Vector3 corner = cam->ViewportToWorldPoint({1, 1, 0});
  // With the camera at the origin, doubling the top-right corner gives the whole view: a corner at
  // (8, 4.5) is a view of 16 by 9.
  engine::Vector2 view{corner.x * 2, corner.y * 2};
  engine::Vector2 size{};
  if (auto* rt = GetComponent<engine::RectTransform>())
    size = rt->size();
  else if (auto* sr = GetComponent<engine::SpriteRenderer>(); sr && sr->sprite)
    size = sr->sprite->size();
  if (size.x <= 0 || size.y <= 0) return;
  transform().SetLocalScale({view.x / size.x, view.y / size.y, 1});
}

ZUPI_REGISTER(ScaleCanvas)

}  // namespace zupi
