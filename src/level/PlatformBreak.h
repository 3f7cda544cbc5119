// The stick platform: it never bounces the hero. Landing on it snaps it
// (200 points each time) and it drops away until it leaves the screen.
// Made one by one by the generator and destroyed when it hands itself back.
#pragma once

#include "level/PlatformLogic.h"

namespace engine {
class Sprite;
}

namespace zupi {

class PlatformBreak : public PlatformLogic {
  ZUPI_COMPONENT(PlatformBreak)
 public:
  engine::Sprite* breakPlatform = nullptr;

  static void Fields(engine::FieldList& f);
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  bool isBroken = false;
  engine::Vector3 prePos{};
};

}  // namespace zupi
