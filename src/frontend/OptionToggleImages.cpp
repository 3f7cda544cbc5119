/*
 * Brings a row's toggle and its two pictures to a given on/off value, using the silent setter so
 * that showing a stored option does not count as the player changing it.
 */
#include "frontend/OptionToggleImages.h"

#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace zupi {

void ShowStoredOption(engine::Component& row, bool on) {
  if (auto* t = row.GetComponent<engine::Toggle>()) t->SetIsOnWithoutNotify(on);
  ShowOptionState(row, on);
}

void ShowOptionState(engine::Component& row, bool on) {
  auto show = [&row](const char* child, bool visible) {
    // A row lacking a picture, or its Graphic, is skipped.
    if (engine::GameObject* o = row.gameObject()->FindChild(child))
      if (auto* g = o->GetComponent<engine::Graphic>()) g->SetEnabled(visible);
  };
  show("ImageBtnOff", !on);
  show("ImageBtnOn", on);
}

}  // namespace zupi
