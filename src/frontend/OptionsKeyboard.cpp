/*
 * Turns key presses into actions on one focused row of a list. Update reads the keys and hands
 * them to the focus, slider or activation step, all sharing m_focus as an index into rows.
 */
#include "frontend/OptionsKeyboard.h"

#include "platform/FieldTraits.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

namespace zupi {

using engine::Input;
using engine::KeyCode;

void OptionsKeyboard::Fields(engine::FieldList& f) {
  f("rows", &OptionsKeyboard::rows)("sliderStep", &OptionsKeyboard::sliderStep);
}

void OptionsKeyboard::OnEnable() {
  m_focus = 0;
  ShowFocus();
}

void OptionsKeyboard::Update() {
  // The steps below index rows or divide by its size, so an empty list must stop here.
  if (rows.empty()) return;
  if (Input::GetKeyDown(KeyCode::DownArrow)) MoveFocus(1);
  if (Input::GetKeyDown(KeyCode::UpArrow)) MoveFocus(-1);
  if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D)) Nudge(1);
  if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A)) Nudge(-1);
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space)) Activate();
}

void OptionsKeyboard::MoveFocus(int by) {
  int n = static_cast<int>(rows.size());
  // Wraps at both ends. With 4 rows, going up from row 0 gives (-1 % 4 + 4) % 4 = 3; n is added
  // because % keeps the minus sign in C++.
  m_focus = ((m_focus + by) % n + n) % n;
  ShowFocus();
}

void OptionsKeyboard::Nudge(float direction) {
  engine::GameObject* row = rows[static_cast<size_t>(m_focus)].get();
  // The step follows the slider's range: 0.2 on a 0 to 10 slider moves it by 2.
  if (auto* s = row ? row->GetComponentInChildren<engine::Slider>() : nullptr)
    s->SetValue(s->value + direction * sliderStep * (s->maxValue - s->minValue));
}

void OptionsKeyboard::Activate() {
  engine::GameObject* row = rows[static_cast<size_t>(m_focus)].get();
  if (!row) return;
  // A row holding both a toggle and a button only flips the toggle.
  if (auto* t = row->GetComponentInChildren<engine::Toggle>())
    t->SetIsOn(!t->isOn);
  else if (auto* b = row->GetComponentInChildren<engine::Button>())
    b->Press();
}

void OptionsKeyboard::ShowFocus() {
  for (size_t i = 0; i < rows.size(); ++i)
    if (engine::GameObject* row = rows[i].get())
      if (engine::GameObject* mark = row->FindChild("KeyFocus")) mark->SetActive(static_cast<int>(i) == m_focus);
}

ZUPI_REGISTER(OptionsKeyboard)

}  // namespace zupi
