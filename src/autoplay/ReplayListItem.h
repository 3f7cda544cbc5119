// One row of the replay list of "Récords" (a template the list clones):
// what the row says, and the button that shows its replay.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class ReplayListItem : public engine::Component {
  ZUPI_COMPONENT(ReplayListItem)
 public:
  engine::Ref<engine::Text> Title;   // "Tu mejor partida" or the date
  engine::Ref<engine::Text> Detail;  // the world
  engine::Ref<engine::Text> Points;
  engine::Ref<engine::GameObject> WatchButton;

  static void Fields(engine::FieldList& f);
};

}  // namespace zupi
