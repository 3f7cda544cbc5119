/*
 * Turns a held press into an event by running one delayed coroutine per press, which release, exit
 * or a new press stops.
 */
#include "frontend/OnButtonLongPress.h"

#include "platform/FieldTraits.h"

namespace zupi {

void OnButtonLongPress::Fields(engine::FieldList& f) {
  f("holdTime", &OnButtonLongPress::holdTime)("onLongPress", &OnButtonLongPress::onLongPress);
}

void OnButtonLongPress::OnPointerDown(engine::PointerEventData&) {
  Cancel();
  m_pending = StartCoroutine(RaiseAfterHold());
}

void OnButtonLongPress::OnPointerUp(engine::PointerEventData&) { Cancel(); }
void OnButtonLongPress::OnPointerExit(engine::PointerEventData&) { Cancel(); }

void OnButtonLongPress::OnLongPress() {
  engine::UiArg arg;
  arg.sender = this;
  onLongPress.Invoke(arg);
}

engine::Task OnButtonLongPress::RaiseAfterHold() {
  co_await engine::WaitForSeconds{holdTime};
  // Cleared before the event is raised, so a listener that leads back to Cancel does not stop the
  // coroutine it is being called from.
  m_pending = {};
  OnLongPress();
}

void OnButtonLongPress::Cancel() {
  if (m_pending) StopCoroutine(m_pending);
  m_pending = {};
}

ZUPI_REGISTER(OnButtonLongPress)

}  // namespace zupi
