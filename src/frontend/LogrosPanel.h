// LogrosPanel: the menu's "Logros" panel — every achievement as a row with
// its medal, name, description (and reward), a progress bar with "37 / 100",
// or the date it was earned. Opening the panel first earns what the player
// reached outside a run (a hat bought in the shop) and sends the service
// what it does not have yet.
//
// Lifecycle: on the panel's object in the main menu. The rows are copies of
// `rowTemplate` made under `list` the first time the panel shows, and filled
// again each time it shows; they go with the scene.
#pragma once

#include <string>
#include <vector>

#include "platform/Fields.h"

namespace engine {
class Text;
}

namespace zupi {

struct LogroDef;

class LogrosPanel : public engine::Component {
  ZUPI_COMPONENT(LogrosPanel)
 public:
  static void Fields(engine::FieldList& f);
  void OnEnable() override;

  engine::Ref<engine::GameObject> list;
  engine::Ref<engine::GameObject> rowTemplate;
  engine::Ref<engine::Text> summary;

  // The texts of a row, as the panel writes them.
  static std::string ProgressText(const LogroDef& d, int progress);
  static std::string EarnedText(int64_t earnedAt);
  static std::string DescriptionText(const LogroDef& d);
  static std::string SummaryText(int earned, int total);

 private:
  void Refresh();
  void MakeRows();
  void Fill(engine::GameObject& row, const LogroDef& d) const;

  std::vector<engine::Ref<engine::GameObject>> m_rows;
};

}  // namespace zupi
