// DailyChallengeButton: the menu's "Reto del día" button's status line:
// whether today's counted attempt is still to play. When the menu opens it
// asks the service for the player's row on today's board (no row: still to
// play); offline, or before the answer, the line shows what this process
// last learned, or nothing.
//
// Lifecycle: the question leaves at Start; the answer is dropped when the
// menu is gone (the callback holds a Ref). The line is redrawn every frame
// from the state, so a change of language shows at once.
#pragma once

#include <string>

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class DailyChallengeButton : public engine::Component {
  ZUPI_COMPONENT(DailyChallengeButton)
 public:
  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  // The line for today's attempt as far as known (in the interface language).
  static std::string StatusText();

  engine::Ref<engine::Text> status;

 private:
  void AskTodaysAttempt();
};

}  // namespace zupi
