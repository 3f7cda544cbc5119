#include "frontend/GhostToggle.h"

#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void GhostToggle::Start() {
  const bool on = !ProfsAndPrefs::ghostOff;
  if (auto* t = GetComponent<engine::Toggle>()) t->SetIsOnWithoutNotify(on);
  ShowState(on);
}

void GhostToggle::Changed(bool on) {
  ProfsAndPrefs::ghostOff = !on;
  ProfsAndPrefs::Save();
  ShowState(on);
}

void GhostToggle::ShowState(bool on) {
  auto show = [this](const char* child, bool visible) {
    if (engine::GameObject* o = gameObject()->FindChild(child))
      if (auto* g = o->GetComponent<engine::Graphic>()) g->SetEnabled(visible);
  };
  show("ImageBtnOff", !on);
  show("ImageBtnOn", on);
}

ZUPI_REGISTER(GhostToggle)
ZUPI_UI_ACTION(GhostToggle, Changed)

}  // namespace zupi
