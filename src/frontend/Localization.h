// Localization: a label that speaks the interface language (engine::Texts):
// its Spanish text in Spanish, the other text otherwise (or, when that is
// empty, the English the text table gives the Spanish one). An empty text
// never replaces what the label shows.
//
// Lifecycle: at Start it takes its own object's label when textField is
// unset and shows the right text, unless code already wrote another text
// into the label; the setters update it at once. While enabled it follows a
// change of language, and when enabled again it catches up with one it
// missed, in both cases only while the label still shows one of its texts
// (a text code wrote stays).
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
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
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

 private:
  const std::string& English() const;
  bool ShowsOneOfMine() const;
  void LanguageChanged();

  std::string m_authored;  // what the label said when woken
};

}  // namespace zupi
