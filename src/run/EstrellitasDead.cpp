/*
 * Registers a component whose one listed field, estrellitasAnimation, comes from scene data.
 */
#include "run/EstrellitasDead.h"

#include "platform/FieldTraits.h"

namespace zupi {
ZUPI_REGISTER(EstrellitasDead)

void EstrellitasDead::Fields(engine::FieldList& f) {
  f("estrellitasAnimation", &EstrellitasDead::estrellitasAnimation);
}
}  // namespace zupi
