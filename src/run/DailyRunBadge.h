// DailyRunBadge: the HUD's "Reto del día" badge. In a daily run it says that
// this is the day's challenge and whether the attempt counts for the day's
// board or is practice; once the service has answered the run's report it
// says what the service decided, and stays up through the end-of-run window.
// Outside a daily run it switches its object off at Start.
//
// The words are drawn from the state every frame the badge shows (a text is
// only set when it differs), so a change of language or a late answer shows at once.
#pragma once

#include <string>

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class DailyRunBadge : public engine::Component {
  ZUPI_COMPONENT(DailyRunBadge)
 public:
  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  // The status line for what is known now (in the interface language).
  static std::string StatusText();

  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> status;

 private:
  static void Show(engine::Text* label, const std::string& words);
};

}  // namespace zupi
