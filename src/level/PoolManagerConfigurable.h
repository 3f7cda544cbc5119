// Prototype of a configurable placer: at start it puts two test copies of
// its base platform inside its own mesh's bounds and logs where.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Camera;
class MeshFilter;
}  // namespace engine

namespace zupi {

class PlatformLogic;

class PoolManagerConfigurable : public engine::Component {
  ZUPI_COMPONENT(PoolManagerConfigurable)
 public:
  engine::Ref<PlatformLogic> basePlatform;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void InstantiateGroup(engine::GameObject* go, int quantity);

  engine::Ref<engine::MeshFilter> m_theMesh;
  engine::Ref<engine::Camera> m_cam;
  engine::Ref<engine::GameObject> m_fakeZupi;
};

}  // namespace zupi
