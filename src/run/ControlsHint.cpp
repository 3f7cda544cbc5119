#include "run/ControlsHint.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "profile/ProfsAndPrefs.h"
#include "run/GameModeController.h"

namespace zupi {

void ControlsHint::Fields(engine::FieldList& f) {
  f("label", &ControlsHint::label)("showSeconds", &ControlsHint::showSeconds)(
      "climbToHide", &ControlsHint::climbToHide)("fadeSeconds", &ControlsHint::fadeSeconds);
}

std::string ControlsHint::HintText(bool mobile) {
  return mobile ? "Inclina el teléfono para moverte\nToca la pantalla para disparar"
                : "← → o A D para moverte\nHaz clic para disparar";
}

void ControlsHint::Start() {
  GameModeController* mode = GameModeController::OnMainCamera();
  bool endless = !mode || mode->modeOfGame == GameModeController::GameMode::Endless;
  if (!endless || ProfsAndPrefs::maxPoints > 0) {
    gameObject()->SetActive(false);
    return;
  }
  if (engine::Text* t = label.get()) t->text = HintText(engine::Input::isMobilePlatform());
  StartCoroutine(ShowThenFade());
}

engine::Task ControlsHint::ShowThenFade() {
  engine::GameObject* hero = engine::FindWithTag("Player");
  float startY = hero ? hero->transform().position().y : 0;
  double shownAt = engine::Time::timeAsDouble();
  while (engine::Time::timeAsDouble() - shownAt < showSeconds) {
    if (hero && hero->transform().position().y - startY > climbToHide) break;
    co_await engine::NextFrame{};
  }
  double fadeFrom = engine::Time::timeAsDouble();
  while (true) {
    float k = static_cast<float>((engine::Time::timeAsDouble() - fadeFrom) / std::max(0.01f, fadeSeconds));
    if (k >= 1) break;
    SetAlpha(1 - k);
    co_await engine::NextFrame{};
  }
  gameObject()->SetActive(false);
}

void ControlsHint::SetAlpha(float a) {
  for (engine::Graphic* g : gameObject()->GetComponentsInChildren<engine::Graphic>()) {
    engine::Color c = g->color;
    // Each graphic keeps its own opacity as the hint's full strength.
    auto [it, added] = m_fullAlpha.try_emplace(g, c.a);
    c.a = it->second * a;
    g->color = c;
  }
}

ZUPI_REGISTER(ControlsHint)

}  // namespace zupi
