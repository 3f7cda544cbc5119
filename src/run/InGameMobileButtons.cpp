#include "run/InGameMobileButtons.h"

#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiEvent.h"

namespace zupi {

void InGameMobileButtons::Update() {
  using engine::Input;
  using engine::KeyCode;
  // Phones have the keys; on a desktop Escape stands in for the back button.
  if (Input::GetKey(KeyCode::Home) || Input::GetKey(KeyCode::Escape) || Input::GetKey(KeyCode::Menu))
    engine::SceneManager::LoadScene("MainMenu");
}

void InGameMobileButtons::GoToMenu() {
  engine::Time::SetTimeScale(1);
  engine::SceneManager::LoadScene("MainMenu");
}

ZUPI_REGISTER(InGameMobileButtons)
ZUPI_UI_ACTION(InGameMobileButtons, GoToMenu)

}  // namespace zupi
