/*
 * Passes venonTime to the overlay on the main camera and then destroys itself; with no overlay
 * there the flask is still used up, without effect.
 */
#include "actors/PowerDownVenonScript.h"

#include "actors/VenonOverlay.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"

namespace zupi {

void PowerDownVenonScript::Fields(engine::FieldList& f) {
  PowerUpBase::Fields(f);
  f("venonTime", &PowerDownVenonScript::venonTime);
}

void PowerDownVenonScript::DoAction(engine::GameObject*) {
  if (VenonOverlay* overlay = VenonOverlay::OnMainCamera()) overlay->ActiveQuads(true, venonTime);
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(PowerDownVenonScript)

}  // namespace zupi
