// A diagnostic probe of the endless background picture: logs the corners of
// the child "bkgEndless" and where they fall on screen as the view moves.
// It creates nothing.
//
// Lifecycle: Start finds the child (or logs its absence and stays idle);
// Update re-projects the corners every frame.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace zupi {

class InGameEndlessBackground : public engine::Component {
  ZUPI_COMPONENT(InGameEndlessBackground)
 public:
  void Start() override;
  void Update() override;

  void UpdateBkgVertexScreenPosition();

  engine::Ref<engine::SpriteRenderer> gameBackground;
  std::vector<engine::Vector2> spriteVertex;
  engine::Ref<engine::Camera> cam;
  engine::Vector2 scrRes;
  std::vector<engine::Vector3> screenVertexPos;

 private:
  std::vector<engine::Vector3> Project() const;
  void LogScreenPositions() const;
};

}  // namespace zupi
