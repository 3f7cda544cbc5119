// A plain button action that loads a named scene (level pickers other than
// the map's buttons).
#pragma once

#include <string>

#include "platform/Fields.h"

namespace zupi {

class SelectableLevel : public engine::Component {
  ZUPI_COMPONENT(SelectableLevel)
 public:
  std::string sceneName;

  static void Fields(engine::FieldList& f);
  void GoToLevel();
};

}  // namespace zupi
