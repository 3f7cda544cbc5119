// Button actions that leave the adventure map for the main menu or enter it.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class AdvWorld : public engine::Component {
  ZUPI_COMPONENT(AdvWorld)
 public:
  void GoToMenu();
  void GoToMap();
};

}  // namespace zupi
