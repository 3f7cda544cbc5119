// The demo player (--autoplay): looks at the screen as a player would (where
// Zupi is, where the platforms are) and tilts towards a platform it can
// reach. It acts only through the input layer, like a person would.
#pragma once

#include "platform/Engine.h"

namespace zupi {

class AutoPlayer : public engine::EngineSystem {
 public:
  void BeginFrame() override;

  // The tilt (in g) to reach a point dx away horizontally on a field that
  // wraps every `fieldWidth` units; exposed for tests.
  static float TiltToward(float dx, float fieldWidth = 3.f);

 private:
  float lastTilt_ = 0;
};

}  // namespace zupi
