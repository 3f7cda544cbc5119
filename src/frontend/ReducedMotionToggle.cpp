/*
 * Start and Changed both end in ShowState, so the two pictures, of which one shows at a time,
 * follow the option whether it was just read or just set.
 */
#include "frontend/ReducedMotionToggle.h"

#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"
#include "profile/MotionSettings.h"

namespace zupi {

void ReducedMotionToggle::Start() {
  bool on = MotionSettings::ReducedMotion();
  // Setting the state without notifying keeps Start from storing again the value it has just read.
  if (auto* t = GetComponent<engine::Toggle>()) t->SetIsOnWithoutNotify(on);
  ShowState(on);
}

void ReducedMotionToggle::Changed(bool on) {
  MotionSettings::SetReducedMotion(on);
  ShowState(on);
}

void ReducedMotionToggle::ShowState(bool on) {
  auto show = [this](const char* child, bool visible) {
    if (engine::GameObject* o = gameObject()->FindChild(child))
      if (auto* g = o->GetComponent<engine::Graphic>()) g->SetEnabled(visible);
  };
  show("ImageBtnOff", !on);
  show("ImageBtnOn", on);
}

ZUPI_REGISTER(ReducedMotionToggle)
ZUPI_UI_ACTION(ReducedMotionToggle, Changed)

}  // namespace zupi
