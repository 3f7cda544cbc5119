// A platform that crumbles once it has been seen: it shakes and smokes for
// most of `destroyAfter` seconds, then hands itself back (it is made one
// by one by the generator, so that destroys it).
#pragma once

#include <vector>

#include "level/PlatformLogic.h"

namespace engine {
class Sprite;
}

namespace zupi {

class DestructablePlatformAfterTime : public PlatformLogic {
  ZUPI_COMPONENT(DestructablePlatformAfterTime)
 public:
  int destroyAfter = 2;
  engine::Ref<engine::SpriteRenderer> smoke;
  std::vector<engine::Sprite*> sprites;
  // The cracked look shown while it shakes (none keeps the first look).
  engine::Sprite* crackedSprite = nullptr;

  static void Fields(engine::FieldList& f);
  void Update() override;

  float m_viewAt = -1;
  engine::Vector3 m_initialPos{}, m_shakePos{};
  float m_lastShakeTime = 0;
  float timeInterFramesSmoke = 0.04f;
  float changeSpriteAt = 0;

 private:
  void Shake(float now);
  void Smoke(float now);
};

}  // namespace zupi
