/*
 * Hides its own object at start in the web build or where the engine has no ReplayKeeper;
 * elsewhere a press asks the keeper to show the current run and logs a warning if it can't.
 */
#include "autoplay/ReplayButtons.h"

#include "autoplay/ReplayKeeper.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/ui/UiEvent.h"

namespace zupi {

void ReplayButtons::Fields(engine::FieldList&) {}

void ReplayButtons::Start() {
#if defined(__EMSCRIPTEN__)
  gameObject()->SetActive(false);
#else
  if (!ReplayKeeper::Current()) gameObject()->SetActive(false);
#endif
}

void ReplayButtons::WatchLastRun() {
  ReplayKeeper* keeper = ReplayKeeper::Current();
  std::string error;
  if (!keeper || !keeper->WatchCurrentRun(error)) engine::Debug::LogWarning("No se puede ver la repetición: " + error);
}

ZUPI_REGISTER(ReplayButtons)
ZUPI_UI_ACTION(ReplayButtons, WatchLastRun)

}  // namespace zupi
