// The thrown bone. It flies as the hero pushed it and destroys itself as
// soon as it is out of view; enemies read its power and destroy it on a hit.
#pragma once

#include "platform/Fields.h"

namespace engine {
class RendererComponent;
}

namespace zupi {

class BulletLogic : public engine::Component {
  ZUPI_COMPONENT(BulletLogic)
 public:
  int hitPower = 99;
  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::RendererComponent> m_renderer;
};

}  // namespace zupi
