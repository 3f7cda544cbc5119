/*
 * Switches the pickups' game objects off in Start and on in DoAdventureAction; entries that are
 * unset or already destroyed are skipped both times.
 */
#include "adventure/ShowItemsAtSignal.h"

#include "actors/PowerUpBase.h"
#include "platform/FieldTraits.h"

namespace zupi {

void ShowItemsAtSignal::Fields(engine::FieldList& f) { f("powerUps", &ShowItemsAtSignal::powerUps); }

void ShowItemsAtSignal::Start() {
  for (auto& p : powerUps)
    if (p) p->gameObject()->SetActive(false);
}

void ShowItemsAtSignal::DoAdventureAction() {
  for (auto& p : powerUps)
    if (p) p->gameObject()->SetActive(true);
}

ZUPI_REGISTER(ShowItemsAtSignal)

}  // namespace zupi
