// Gives an enemy's animator a random idle action now and then (the bool
// "action", on for 0.35 to 1.2 s, three chances in a hundred per frame).
#pragma once

#include "platform/Coroutine.h"
#include "platform/Fields.h"

namespace engine {
class Animator;
}

namespace zupi {

class EnemyBaseAnimationScript : public engine::Component {
  ZUPI_COMPONENT(EnemyBaseAnimationScript)
 public:
  void Start() override;
  void Update() override;

  engine::Ref<engine::Animator> animator;

 private:
  engine::Task EndAction(float after);
};

}  // namespace zupi
