#include "level/SegmentEnemies.h"

namespace zupi {
ZUPI_REGISTER(SegmentEnemies)
}  // namespace zupi
