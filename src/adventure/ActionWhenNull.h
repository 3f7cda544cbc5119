// Runs a level action once every watched object is gone: from half a second
// after the start it checks each frame, and once all of them have been
// destroyed (or were never set) it calls the action and stops checking.
// An empty watch list fires half a second after the start.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace zupi {

class BaseAdventureAction;

class ActionWhenNull : public engine::Component {
  ZUPI_COMPONENT(ActionWhenNull)
 public:
  std::vector<engine::Ref<engine::GameObject>> objectsToWatch;
  engine::Ref<BaseAdventureAction> action;
  float nextCheck = 0;  // engine time of the next check

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  bool fired() const { return m_fired; }

 private:
  bool m_fired = false;
};

}  // namespace zupi
