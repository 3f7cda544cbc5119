/*
 * Passes UiProbe to the registration macro, then names its five UI actions.
 */
#include "UiFixture.h"
#include "platform/ui/UiEvent.h"

namespace uitest {
ZUPI_REGISTER(UiProbe)
ZUPI_UI_ACTION(UiProbe, Clicked)
ZUPI_UI_ACTION(UiProbe, Toggled)
ZUPI_UI_ACTION(UiProbe, Slid)
ZUPI_UI_ACTION(UiProbe, Named)
ZUPI_UI_ACTION(UiProbe, Picked)
}  // namespace uitest
