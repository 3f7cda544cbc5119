// titleLogoMovement: the title floats up and down on a sine. On an interface
// element it moves the anchored position (reference pixels, so the default
// amplitude of 5 is a gentle bob); on a world object its local position.
//
// Lifecycle: remembers the start position at Start, moves every frame.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class titleLogoMovement : public engine::Component {
  ZUPI_COMPONENT(titleLogoMovement)
 public:
  void Start() override;
  void Update() override;

  static void Fields(engine::FieldList& f);

  float speed = 1;
  float amplitude = 5;
  float desphase = 0;
  engine::Vector3 initialPos{};
};

}  // namespace zupi
