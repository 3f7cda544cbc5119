#include "run/InGameMobileButtons.h"

#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiEvent.h"
#include "run/GameHUD.h"

namespace zupi {

void InGameMobileButtons::Update() {
  using engine::Input;
  using engine::KeyCode;
  if (Input::isMobilePlatform()) {
    // The phone's back, home and menu keys abandon the run.
    if (Input::GetKey(KeyCode::Home) || Input::GetKey(KeyCode::Escape) || Input::GetKey(KeyCode::Menu)) GoToMenu();
    return;
  }
  // On a desktop Escape opens the pause panel and closes it again.
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  if (GameHUD* hud = GetComponent<GameHUD>()) hud->PauseStartToggle();
}

void InGameMobileButtons::GoToMenu() {
  engine::Time::SetTimeScale(1);
  engine::SceneManager::LoadScene("MainMenu");
}

ZUPI_REGISTER(InGameMobileButtons)
ZUPI_UI_ACTION(InGameMobileButtons, GoToMenu)

}  // namespace zupi
