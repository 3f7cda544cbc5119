// OptionsKeyboard: plays a panel of options from the keyboard. Up and down
// move between the rows, left and right (or A and D) move a row's slider by
// one step, Return or Space flips a row's toggle or presses its button. The
// row in focus shows its child "KeyFocus". Clicks and touches keep working
// as usual; the keys only add a way in.
//
// Lifecycle: works while its object is active (the panel is open); the
// focus goes back to the first row each time the panel opens.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace zupi {

class OptionsKeyboard : public engine::Component {
  ZUPI_COMPONENT(OptionsKeyboard)
 public:
  void OnEnable() override;
  void Update() override;

  int focus() const { return m_focus; }

  static void Fields(engine::FieldList& f);

  std::vector<engine::Ref<engine::GameObject>> rows;
  float sliderStep = 0.2f;  // one key press moves a slider by this share of its range

 private:
  void MoveFocus(int by);
  void Nudge(float direction);
  void Activate();
  void ShowFocus();

  int m_focus = 0;
};

}  // namespace zupi
