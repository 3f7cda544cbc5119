/*
 * The profile stores the option inverted, as `ghostOff`, so both reading and writing negate it; a
 * change is saved before the toggle is redrawn.
 */
#include "frontend/GhostToggle.h"

#include "frontend/OptionToggleImages.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void GhostToggle::Start() { ShowStoredOption(*this, !ProfsAndPrefs::ghostOff); }

void GhostToggle::Changed(bool on) {
  ProfsAndPrefs::ghostOff = !on;
  ProfsAndPrefs::Save();
  ShowOptionState(*this, on);
}

ZUPI_REGISTER(GhostToggle)
ZUPI_UI_ACTION(GhostToggle, Changed)

}  // namespace zupi
