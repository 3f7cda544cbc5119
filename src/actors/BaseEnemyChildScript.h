// The stomp zone on an enemy's child: a hero coming in from above (on
// screen) squashes the enemy and bounces up at speed 8.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Camera;
}

namespace zupi {

class BaseEnemyChildScript : public engine::Component {
  ZUPI_COMPONENT(BaseEnemyChildScript)
 public:
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  engine::Ref<engine::Camera> m_mainCam;
  engine::Ref<engine::GameObject> parent;
};

}  // namespace zupi
