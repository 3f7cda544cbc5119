// The replay list of "Récords": the kept replays (the best first, then the
// newest), one row each with its points, world and date and a "Ver" button
// that shows it from its run's first frame in a window of its own; the
// screen stays as it was. Lives on an always-active object of the scene;
// `Panel` is the list's panel, opened and closed by the scene's buttons.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

class ReplayListItem;

class ReplayList : public engine::Component {
  ZUPI_COMPONENT(ReplayList)
 public:
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::GameObject> Content;  // the rows' parent (a layout group)
  engine::Ref<ReplayListItem> RowTemplate;
  engine::Ref<engine::GameObject> EmptyNotice;
  engine::Ref<engine::GameObject> OpenButton;  // hidden where no replays are kept

  static void Fields(engine::FieldList& f);
  void Start() override;

  void ShowReplays();
  void HideReplays();

 private:
  void Fill();
};

}  // namespace zupi
