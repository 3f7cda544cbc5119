// An enemy that walks to and fro on its platform, turning round when its
// front foot finds no ground, with walking frames for each direction.
#pragma once

#include <vector>

#include "actors/BaseEnemy.h"

namespace engine {
class Sprite;
}

namespace zupi {

class PlatformLogic;

class EnemyPatrol : public BaseEnemy {
  ZUPI_COMPONENT(EnemyPatrol)
 public:
  engine::Ref<PlatformLogic> platform;
  float speed = 0.2f;
  engine::Ref<engine::GameObject> groundDetection;
  std::vector<engine::Sprite*> spritesLeft, spritesRight;
  float animSpeed = 0.12f;

  static void Fields(engine::FieldList& f);
  void Awake() override;
  void Update() override;

  bool MovingLeft = true;
  float m_curTime = 0;
  int m_curIdx = 0;

 private:
  void Animate();
};

}  // namespace zupi
