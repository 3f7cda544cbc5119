/*
 * Plays a button sound if the main camera carries a SoundManager, then loads the target scene;
 * without a SoundManager the scene still loads, only silently.
 */
#include "adventure/AdvWorld.h"

#include "audio/SoundManager.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/UiEvent.h"

namespace zupi {

void AdvWorld::GoToMenu() {
  if (SoundManager* s = SoundManager::OnMainCamera()) s->PlayBackSound();
  engine::SceneManager::LoadScene("MainMenu");
}

void AdvWorld::GoToMap() {
  if (SoundManager* s = SoundManager::OnMainCamera()) s->PlaySelectSound();
  engine::Debug::Log("Cargando Escena de Aventura");
  engine::SceneManager::LoadScene("AdventureMain");
}

ZUPI_REGISTER(AdvWorld)
ZUPI_UI_ACTION(AdvWorld, GoToMenu)
ZUPI_UI_ACTION(AdvWorld, GoToMap)

}  // namespace zupi
