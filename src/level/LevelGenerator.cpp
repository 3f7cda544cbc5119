#include "level/LevelGenerator.h"

namespace zupi {
ZUPI_REGISTER(LevelGenerator)
}  // namespace zupi
