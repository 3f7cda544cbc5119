// Leaves the run for the main menu when the device's back, home or menu key
// is held. On a desktop Escape is the back key.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class InGameMobileButtons : public engine::Component {
  ZUPI_COMPONENT(InGameMobileButtons)
 public:
  void Update() override;
  // The pause panel's way back to the menu (the run is abandoned, as with the back key).
  void GoToMenu();
};

}  // namespace zupi
