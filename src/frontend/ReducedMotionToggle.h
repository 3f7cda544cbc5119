// The options' "Menos movimiento" (reduced motion) toggle: shows the stored option when the
// panel starts and stores each change at once (MotionSettings).
#pragma once

#include "platform/Fields.h"

namespace zupi {

class ReducedMotionToggle : public engine::Component {
  ZUPI_COMPONENT(ReducedMotionToggle)
 public:
  static void Fields(engine::FieldList&) {}
  void Start() override;
  // The toggle's change action (its new state).
  void Changed(bool on);
};

}  // namespace zupi
