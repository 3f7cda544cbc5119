// ScaleCanvas: stretches its object to fill the camera's view exactly, so a
// backdrop covers the screen whatever the window's shape. The size it
// fits is its interface rectangle, or else its sprite's size in world units.
// The camera is assumed centred on the origin (menu scenes).
//
// Lifecycle: fits once, at Start.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class ScaleCanvas : public engine::Component {
  ZUPI_COMPONENT(ScaleCanvas)
 public:
  void Start() override;
};

}  // namespace zupi
