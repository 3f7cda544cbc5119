/*
 * Fills the replay panel from the files ReplayKeeper lists and opens a replay when its row's
 * button is pressed. ShowReplays rebuilds the rows before showing the panel, so runs kept since
 * the last opening appear. Scene references that are not set are skipped, and without a keeper the
 * list is simply empty.
 */
#include "autoplay/ReplayList.h"

#include <ctime>

#include "autoplay/ReplayKeeper.h"
#include "autoplay/ReplayListItem.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "platform/ui/UiEvent.h"

namespace zupi {
namespace {

// A scene with no name here is shown under its own scene name.
std::string WorldName(const std::string& scene) {
  if (scene == "LevelAutoGenerator") return engine::Tr("Ciudad");
  if (scene == "ForestLevelAutoGenerator") return engine::Tr("Bosque");
  if (scene == "ExeWorldLevelAutoGenerator") return engine::Tr("Feria");
  // 14 is the length of "AdventureLevel", so "AdventureLevel7" gives "7" for the level.
  if (scene.rfind("AdventureLevel", 0) == 0) return engine::Tr("Aventura, nivel {}", {scene.substr(14)});
  return scene;
}

// Day, month, hour and minute in the machine's local time zone; the 11 characters and their
// terminator fit the buffer.
std::string DateOf(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m %H:%M", &local);
  return buf;
}

void Watch(const ReplayKeeper::Entry& entry) {
  std::string error;
  if (!ReplayKeeper::Watch(entry, error)) engine::Debug::LogWarning("No se puede ver la repetición: " + error);
}

}  // namespace

void ReplayList::Fields(engine::FieldList& f) {
  f("Panel", &ReplayList::Panel)("Content", &ReplayList::Content)("RowTemplate", &ReplayList::RowTemplate)(
      "EmptyNotice", &ReplayList::EmptyNotice)("OpenButton", &ReplayList::OpenButton);
}

void ReplayList::Start() {
#if defined(__EMSCRIPTEN__)
  const bool canWatch = false;
#else
  const bool canWatch = ReplayKeeper::Current() != nullptr;
#endif
  if (OpenButton) OpenButton->SetActive(canWatch);
}

void ReplayList::ShowReplays() {
  Fill();
  if (Panel) Panel->SetActive(true);
}

void ReplayList::HideReplays() {
  if (Panel) Panel->SetActive(false);
}

void ReplayList::Fill() {
  if (!Content || !RowTemplate) return;
  // Clears the rows of the last opening. Whatever sits under Content goes with them, so
  // RowTemplate and EmptyNotice belong elsewhere.
  for (engine::GameObject* child : Content->children()) engine::Destroy(child);
  const ReplayKeeper* keeper = ReplayKeeper::Current();
  const std::vector<ReplayKeeper::Entry> entries = keeper ? keeper->List() : std::vector<ReplayKeeper::Entry>{};
  if (EmptyNotice) EmptyNotice->SetActive(entries.empty());
  for (const ReplayKeeper::Entry& entry : entries) {
    ReplayListItem* row = engine::Instantiate(RowTemplate.get(), Content.get());
    if (!row) continue;
    if (row->Title) row->Title->SetText(entry.best ? engine::Tr("Tu mejor partida") : DateOf(entry.savedAt));
    if (row->Detail) row->Detail->SetText(WorldName(entry.scene));
    if (row->Points) row->Points->SetText(std::to_string(entry.points));
    // The listener holds its own copy of the entry, because `entries` is gone when Fill returns
    // and the press comes later.
    if (row->WatchButton)
      if (auto* button = row->WatchButton->GetComponent<engine::Button>())
        button->onClick.AddListener([entry] { Watch(entry); });
  }
}

ZUPI_REGISTER(ReplayList)
ZUPI_UI_ACTION(ReplayList, ShowReplays)
ZUPI_UI_ACTION(ReplayList, HideReplays)

}  // namespace zupi
