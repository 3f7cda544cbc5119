// On the end-of-run window's "Ver repetición" button: shows the run just
// played from its first frame, in a window of its own (the game stays on
// this window). The button shows only where runs are recorded and a replay
// window can open.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class ReplayButtons : public engine::Component {
  ZUPI_COMPONENT(ReplayButtons)
 public:
  static void Fields(engine::FieldList& f);
  void Start() override;

  void WatchLastRun();
};

}  // namespace zupi
