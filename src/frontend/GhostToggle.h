// The options' "Fantasma" toggle: on shows the best run's ghost and its height
// line in endless runs. Shows the profile's option when the panel starts and
// saves the profile at each change.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class GhostToggle : public engine::Component {
  ZUPI_COMPONENT(GhostToggle)
 public:
  static void Fields(engine::FieldList&) {}
  void Start() override;
  // The toggle's change action (its new state).
  void Changed(bool on);
};

}  // namespace zupi
