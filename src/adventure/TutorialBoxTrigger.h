// A tutorial pop-up of an adventure level: when the hero enters its trigger
// the pop-up shows its text and the game freezes (time scale 0). A touch
// (or a click, Space or Return) closes it and the game goes on, but not in
// the first real second, so a finger still down from steering does not
// skip it unread. "__" in the text marks a line break.
//
// Lifecycle: armed -> showing (game frozen) -> dismissed; it fires once.
// Its waits run on real time, since game time stands still meanwhile.
#pragma once

#include <string>

#include "platform/Fields.h"

namespace zupi {

class TutorialBoxTrigger : public engine::Component {
  ZUPI_COMPONENT(TutorialBoxTrigger)
 public:
  engine::Ref<engine::GameObject> tutorialPopUp;
  float m_startTime = 0;  // real time from which a touch closes it
  std::string textToShow;

  static void Fields(engine::FieldList& f);
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void Update() override;

  void DoAction();
  bool isShowing() const { return m_showing; }
  // The text as the pop-up shows it.
  static std::string PopUpText(const std::string& text);

 private:
  static bool ScreenTouched();
  bool m_showing = false;
};

}  // namespace zupi
