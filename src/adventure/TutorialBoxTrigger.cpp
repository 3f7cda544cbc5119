/*
 * Shows a pop-up, freezes game time and waits for input to undo both. The trigger callback passes
 * only the hero on to DoAction, which sets the earliest closing time and m_showing; Update, which
 * does nothing until that flag is set, polls the input and restores the time scale.
 */
#include "adventure/TutorialBoxTrigger.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "run/AcelerometerInput.h"

namespace zupi {

void TutorialBoxTrigger::Fields(engine::FieldList& f) {
  f("tutorialPopUp", &TutorialBoxTrigger::tutorialPopUp)("textToShow", &TutorialBoxTrigger::textToShow);
}

// "Hola__Zupi" becomes two lines. Pairs are taken from the left, so three underscores give a break
// and one underscore, and a single one is kept.
std::string TutorialBoxTrigger::PopUpText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "__") == 0) {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void TutorialBoxTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  if (o && o->GetComponent<AcelerometerInput>()) DoAction();
}

void TutorialBoxTrigger::DoAction() {
  if (tutorialPopUp) tutorialPopUp->SetActive(true);
  m_startTime = engine::Time::realtimeSinceStartup() + 1.f;
  // With its box disabled the trigger cannot fire again when the hero passes back through.
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
  if (tutorialPopUp)
    if (auto* label = tutorialPopUp->GetComponentInChildren<engine::Text>(true))
      label->SetText(PopUpText(engine::Tr(textToShow)));
  engine::Time::SetTimeScale(0);
  m_showing = true;
  engine::Debug::Log("Tutorial mostrado: " + gameObject()->name);
}

// Tests what is held down now, not new presses, so a finger that stays down counts on every frame.
bool TutorialBoxTrigger::ScreenTouched() {
  using engine::Input;
  using engine::KeyCode;
  return Input::touchCount() > 0 || Input::GetMouseButton(0) || Input::GetKey(KeyCode::Space) ||
         Input::GetKey(KeyCode::Return);
}

void TutorialBoxTrigger::Update() {
  // Only the pop-up this trigger showed is closed here: a touch later in the
  // level must not undo a pause or the continue offer's freeze.
  if (!m_showing) return;
  // Shown at real time 12, the pop-up ignores input up to 13; a finger held throughout closes it
  // on the first frame after that.
  if (!ScreenTouched() || engine::Time::realtimeSinceStartup() <= m_startTime) return;
  if (tutorialPopUp) tutorialPopUp->SetActive(false);
  engine::Time::SetTimeScale(1);
  m_showing = false;
  engine::Debug::Log("Tutorial cerrado: " + gameObject()->name);
}

ZUPI_REGISTER(TutorialBoxTrigger)

}  // namespace zupi
