// Placeholder of the configurable generator's driver; no behaviour yet, kept
// so scenes that name it still load.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class LevelGenerator : public engine::Component {
  ZUPI_COMPONENT(LevelGenerator)
};

}  // namespace zupi
