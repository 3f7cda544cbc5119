#include "run/InGameMobileButtons.h"

#include "platform/Scene.h"
#include "platform/input/Input.h"

namespace zupi {

void InGameMobileButtons::Update() {
  using engine::Input;
  using engine::KeyCode;
  // Phones have the keys; on a desktop Escape stands in for the back button.
  if (Input::GetKey(KeyCode::Home) || Input::GetKey(KeyCode::Escape) || Input::GetKey(KeyCode::Menu))
    engine::SceneManager::LoadScene("MainMenu");
}

ZUPI_REGISTER(InGameMobileButtons)

}  // namespace zupi
