// Base of the small actions a level runs on a signal (for example when
// ActionWhenNull sees its watched enemies gone).
#pragma once

#include "platform/Fields.h"

namespace zupi {

class BaseAdventureAction : public engine::Component {
  ZUPI_COMPONENT(BaseAdventureAction)
 public:
  virtual void DoAdventureAction();
};

}  // namespace zupi
