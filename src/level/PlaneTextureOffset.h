// Scrolls its renderer's main texture diagonally with the clock.
#pragma once

#include "platform/Fields.h"

namespace engine {
class RendererComponent;
}

namespace zupi {

class PlaneTextureOffset : public engine::Component {
  ZUPI_COMPONENT(PlaneTextureOffset)
 public:
  float offsetSpeed = 0.9f;
  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  engine::Ref<engine::RendererComponent> myRenderer;
};

}  // namespace zupi
