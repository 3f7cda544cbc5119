// The options' "Idioma / Language" button: names the language the game
// speaks, each in its own tongue ("Español", "English"), and switches to the
// other one when pressed. The switch is stored and applies at once: every
// open label that shows one of its texts redraws (Localization).
#pragma once

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class LanguageChoice : public engine::Component {
  ZUPI_COMPONENT(LanguageChoice)
 public:
  void Start() override;
  // The button's action.
  void Switch();

  static void Fields(engine::FieldList& f);

  engine::Ref<engine::Text> label;  // the button's own text

 private:
  void ShowLanguage();
};

}  // namespace zupi
