#include "run/EstrellitasDead.h"

namespace zupi {
ZUPI_REGISTER(EstrellitasDead)
}
