// A platform that fades out, lets the hero fall through for a moment and
// fades back, over and over. Each one is shifted by its own random gap so
// neighbours do not blink together. Made one by one by the generator and
// destroyed when it hands itself back.
#pragma once

#include "level/PlatformLogic.h"

namespace engine {
class Sprite;
}

namespace zupi {

class OnOffPlatform : public PlatformLogic {
  ZUPI_COMPONENT(OnOffPlatform)
 public:
  int ChangeStateAfter = 2;
  float TimeOff = 0.2f;
  engine::Ref<engine::GameObject> contourPlatform;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  // True while the hero can fall through (tests and the demo player).
  bool IsPassable() const;

  engine::Sprite* OnSprite = nullptr;
  float m_lastOffTime = 0;
  engine::Ref<engine::SpriteRenderer> m_sprRenderer;
  float NextTimeFlipX = 0;
  float flipXEachTime = 0.15f;
  float timeGap = 0;
};

}  // namespace zupi
