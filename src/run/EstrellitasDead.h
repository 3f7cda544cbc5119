// The stars that circle a dying hero's head.
#pragma once

#include "platform/Fields.h"

namespace zupi {

// Switches one referenced object on and off. It is hidden from Start until ShowEstrellitas is
// called, and both calls do nothing while the reference is unset.
class EstrellitasDead : public engine::Component {
  ZUPI_COMPONENT(EstrellitasDead)
 public:
  engine::Ref<engine::GameObject> estrellitasAnimation;
  static void Fields(engine::FieldList& f);
  void Start() override { HideEstrellitas(); }
  void ShowEstrellitas() {
    if (estrellitasAnimation) estrellitasAnimation->SetActive(true);
  }
  void HideEstrellitas() {
    if (estrellitasAnimation) estrellitasAnimation->SetActive(false);
  }
};

}  // namespace zupi
