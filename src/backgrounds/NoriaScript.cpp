#include "backgrounds/NoriaScript.h"

#include "platform/Engine.h"

namespace zupi {

void NoriaScript::Update() {
  transform().SetLocalRotation(transform().localRotation() + NoriaSpeed);
  NoriaRotation = transform().rotation();
  for (engine::GameObject* cabin : gameObject()->children()) cabin->transform().SetRotation(0);
}

ZUPI_REGISTER(NoriaScript)

}  // namespace zupi
