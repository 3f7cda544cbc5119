// On a phone, leaves the run for the main menu when the back, home or menu
// key is held (the run is abandoned). On a desktop Escape toggles the pause
// panel instead, as desktop games do.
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
