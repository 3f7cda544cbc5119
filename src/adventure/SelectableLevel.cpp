/*
 * Loads the scene named in its sceneName field when the button's action runs; with an empty name
 * the button does nothing.
 */
#include "adventure/SelectableLevel.h"

#include "platform/FieldTraits.h"
#include "platform/Scene.h"
#include "platform/ui/UiEvent.h"

namespace zupi {

void SelectableLevel::Fields(engine::FieldList& f) { f("sceneName", &SelectableLevel::sceneName); }

void SelectableLevel::GoToLevel() {
  if (!sceneName.empty()) engine::SceneManager::LoadScene(sceneName);
}

ZUPI_REGISTER(SelectableLevel)
ZUPI_UI_ACTION(SelectableLevel, GoToLevel)

}  // namespace zupi
