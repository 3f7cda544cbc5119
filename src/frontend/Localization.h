// Localization: a label that speaks Spanish on a Spanish device and the
// other text elsewhere. An empty text never replaces what the label shows,
// so a label with only a Spanish text keeps it on every device.
//
// Lifecycle: at Start it takes its own object's label when textField is
// unset and shows the right text; the setters update it at once.
#pragma once

#include <string>

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class Localization : public engine::Component {
  ZUPI_COMPONENT(Localization)
 public:
  void Start() override;
  void UpdateText();
  void SetText(const std::string& text);
  // updateNow is accepted for the callers' sake; a change always shows at once.
  void SetSpanishString(const std::string& text, bool updateNow);
  void SetNonSpanishString(const std::string& text);

  static void Fields(engine::FieldList& f);

  engine::Ref<engine::Text> textField;
  std::string SpanishText;
  std::string NonSpanishText;
};

}  // namespace zupi
