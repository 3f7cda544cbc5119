// The run's main camera as the folders below run/ see it: the venom overlay
// of the run hangs on it, so a power-down finds the overlay through the main
// camera. The camera's follow component (run/CameraFollow.h) implements it.
#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace zupi {

class RunCamera : public engine::Component {
 public:
  engine::Ref<engine::GameObject> venonPowerDownOverlay;
};

}  // namespace zupi
