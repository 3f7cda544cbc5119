// A bare spike strip: coming down onto it from above kills the hero, bubble
// or not.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class PlatformSpikes : public engine::Component {
  ZUPI_COMPONENT(PlatformSpikes)
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace zupi
