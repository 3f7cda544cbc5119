/*
 * Deactivates the platforms' game objects in Start, so they can be neither seen nor stood on until
 * DoAdventureAction activates them; empty entries are skipped.
 */
#include "adventure/enablePlatforms.h"

#include "level/PlatformLogic.h"
#include "platform/FieldTraits.h"

namespace zupi {

void enablePlatforms::Fields(engine::FieldList& f) { f("platforms", &enablePlatforms::platforms); }

void enablePlatforms::Start() {
  for (auto& p : platforms)
    if (p) p->gameObject()->SetActive(false);
}

void enablePlatforms::DoAdventureAction() {
  for (auto& p : platforms)
    if (p) p->gameObject()->SetActive(true);
}

ZUPI_REGISTER(enablePlatforms)

}  // namespace zupi
