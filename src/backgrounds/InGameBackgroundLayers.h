// A decorative layer behind the level that climbs with a fraction of the
// camera's climb (parallax) and destroys itself once it has scrolled out
// below the view. The drifting sky objects derive from it.
//
// Lifecycle: the camera and renderer are fetched when it wakes; the height
// it would have with the camera at 0 is fixed at Start (or by SetDepth /
// the drifting objects' ReSet); the position is written after every frame's
// updates, and the off-screen check runs twice a second.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace zupi {

class InGameBackgroundLayers : public engine::Component {
  ZUPI_COMPONENT(InGameBackgroundLayers)
 public:
  static void Fields(engine::FieldList& f);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // Keeps the layer where it is now; only its speed from now on changes.
  void SetDepth(float depth);

  // Height of a layer whose height at camera height 0 is `initialY`:
  // depth 1 scrolls like the level, depth 0 rides along with the camera.
  static float ParallaxY(float initialY, float cameraY, float depth) { return initialY + cameraY * (1 - depth); }
  // The renderer is out of view, below -6 pixels and every corner of its
  // sprite is at or under the bottom edge.
  bool HasScrolledOutBelow() const;

  float backgroundLayerDepth = 1;

 protected:
  void FetchCameraAndRenderer();
  // The height at camera 0 that puts the layer at its current height now.
  void AnchorToCurrentHeight();
  float CameraY() const;

  engine::Ref<engine::Camera> cam;
  float m_initialYValue = 0;
  engine::Ref<engine::SpriteRenderer> m_renderer;
  float m_lastCheckToDestroy = 0;
};

}  // namespace zupi
