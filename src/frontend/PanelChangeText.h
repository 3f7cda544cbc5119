// PanelChangeText: lets code rewrite the labels of a panel by position
// (title 0, body 1, ... as the scene lists them). An id past the list is
// ignored, so a caller written for a richer panel does no harm.
//
// Lifecycle: none beyond its object.
#pragma once

#include <string>
#include <vector>

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class PanelChangeText : public engine::Component {
  ZUPI_COMPONENT(PanelChangeText)
 public:
  void ChangeText(int id, const std::string& newText);

  static void Fields(engine::FieldList& f);

  std::vector<engine::Ref<engine::Text>> textField;
};

}  // namespace zupi
