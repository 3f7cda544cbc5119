// OnButtonLongPress: raises onLongPress when the pointer is held down on
// the element for holdTime seconds; lifting the pointer or sliding off the
// element first cancels it.
//
// Lifecycle: the wait is a timed sequence of this component (it ends with
// the object); nothing is pending between presses.
#pragma once

#include "platform/Fields.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiEvent.h"

namespace zupi {

class OnButtonLongPress : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerExitHandler {
  ZUPI_COMPONENT(OnButtonLongPress)
 public:
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnLongPress();

  static void Fields(engine::FieldList& f);

  float holdTime = 0.5f;
  engine::UiEvent onLongPress;

 private:
  engine::Task RaiseAfterHold();
  void Cancel();

  engine::Coroutine m_pending;
};

}  // namespace zupi
