/*
 * Turns the wheel first and then sets each child's world rotation to 0, since the children inherit
 * the turn and would tilt with it.
 */
#include "backgrounds/NoriaScript.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"

namespace zupi {

void NoriaScript::Fields(engine::FieldList& f) { f("NoriaSpeed", &NoriaScript::NoriaSpeed); }

void NoriaScript::Update() {
  transform().SetLocalRotation(transform().localRotation() + NoriaSpeed);
  NoriaRotation = transform().rotation();
  for (engine::GameObject* cabin : gameObject()->children()) cabin->transform().SetRotation(0);
}

ZUPI_REGISTER(NoriaScript)

}  // namespace zupi
