/*
 * Forwards the scene object's queries and selection changes to the shared interface system;
 * without one, the queries answer false or nullptr and a selection is ignored.
 */
#include "platform/ui/EventSystem.h"

#include "platform/FieldTraits.h"
#include "platform/World.h"
#include "platform/ui/UiSystem.h"

namespace engine {

ZUPI_REGISTER(EventSystem)

void EventSystem::Fields(FieldList& f) { f("pixelDragThreshold", &EventSystem::pixelDragThreshold); }

EventSystem* EventSystem::current() {
  World* w = World::Current();
  return w ? w->FindObjectOfType<EventSystem>() : nullptr;
}

// The threshold is copied at this moment; changing the field afterwards has no effect until the
// component is enabled again.
void EventSystem::OnEnable() { UiSystem::Ensure().dragThreshold = pixelDragThreshold; }

bool EventSystem::IsPointerOverGameObject() const {
  UiSystem* ui = UiSystem::Current();
  return ui && ui->pointerOverUI();
}

GameObject* EventSystem::currentSelectedGameObject() const {
  UiSystem* ui = UiSystem::Current();
  return ui ? ui->selected() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* o) {
  if (UiSystem* ui = UiSystem::Current()) ui->SetSelected(o);
}

}  // namespace engine
