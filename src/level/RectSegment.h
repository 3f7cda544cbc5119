// Prototype of a segment backdrop: two screen-tall quads that leapfrog
// upward, the lower one jumping above the other once it has left the view.
#pragma once

#include <string>

#include "platform/Fields.h"
#include "platform/render/Material.h"

namespace engine {
class Camera;
class Sprite;
}  // namespace engine

namespace zupi {

class RectSegment : public engine::Component {
  ZUPI_COMPONENT(RectSegment)
 public:
  engine::Ref<engine::GameObject> MeshObjectA, MeshObjectB;
  engine::MaterialRef meshMaterial;
  engine::Sprite* spotSprite = nullptr;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  void MakeQuad(engine::GameObject* meshObj, const std::string& name);
  void PivotSegments();
  bool IsSegmentOutOfScreenBotton() const;
  engine::Vector3 GetSegmentDisplacement() const;
  static float GetTopVertex(engine::GameObject* go);
  static float GetBotonVertex(engine::GameObject* go);

  engine::Ref<engine::Camera> m_cam;
  float lastHeight = 0;
};

}  // namespace zupi
