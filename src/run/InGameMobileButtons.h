// Leaves the run for the main menu when the device's back, home or menu key
// is held. On a desktop Escape is the back key.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class InGameMobileButtons : public engine::Component {
  ZUPI_COMPONENT(InGameMobileButtons)
 public:
  void Update() override;
};

}  // namespace zupi
