/*
 * Writes new text into one label picked by its index in textField; a negative index or an empty
 * slot leaves the labels unchanged.
 */
#include "frontend/PanelChangeText.h"

#include "platform/FieldTraits.h"
#include "platform/ui/Text.h"

namespace zupi {

void PanelChangeText::Fields(engine::FieldList& f) { f("textField", &PanelChangeText::textField); }

void PanelChangeText::ChangeText(int id, const std::string& newText) {
  if (id < 0 || static_cast<size_t>(id) >= textField.size()) return;
  if (engine::Text* t = textField[static_cast<size_t>(id)].get()) t->SetText(newText);
}

ZUPI_REGISTER(PanelChangeText)

}  // namespace zupi
