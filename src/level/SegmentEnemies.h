// A segment creator meant to place enemies; it has no behaviour of its own
// yet beyond its base's stage measure.
#pragma once

#include "level/SegmentCreatorBase.h"

namespace zupi {

class SegmentEnemies : public SegmentCreatorBase {
  ZUPI_COMPONENT(SegmentEnemies)
};

}  // namespace zupi
