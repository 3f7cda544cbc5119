/*
 * Keeps the toggle and the stored reduced-motion option in step: the stored value is shown at
 * start, and each change is stored first and then shown.
 */
#include "frontend/ReducedMotionToggle.h"

#include "frontend/OptionToggleImages.h"
#include "platform/ui/UiEvent.h"
#include "profile/MotionSettings.h"

namespace zupi {

void ReducedMotionToggle::Start() { ShowStoredOption(*this, MotionSettings::ReducedMotion()); }

void ReducedMotionToggle::Changed(bool on) {
  MotionSettings::SetReducedMotion(on);
  ShowOptionState(*this, on);
}

ZUPI_REGISTER(ReducedMotionToggle)
ZUPI_UI_ACTION(ReducedMotionToggle, Changed)

}  // namespace zupi
