/*
 * Shows a new player how to steer and shoot, then fades the text away. Start either switches the
 * object off at once or fills the label and starts ShowThenFade. That coroutine holds the hint
 * until its time is up, the hero has climbed far enough or he dies, then lowers the opacity
 * through SetAlpha and deactivates the object.
 */
#include "run/ControlsHint.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/GameModeController.h"

namespace zupi {

void ControlsHint::Fields(engine::FieldList& f) {
  f("label", &ControlsHint::label)("showSeconds", &ControlsHint::showSeconds)(
      "climbToHide", &ControlsHint::climbToHide)("fadeSeconds", &ControlsHint::fadeSeconds);
}

std::string ControlsHint::HintText(bool mobile) {
  return engine::Tr(mobile ? "Inclina el teléfono para moverte\nToca la pantalla para disparar"
                           : "← → o A D para moverte\nHaz clic para disparar");
}

void ControlsHint::Start() {
  GameModeController* mode = GameModeController::OnMainCamera();
  // A scene without a mode controller counts as endless. The hint stays hidden in other modes, and
  // for a player whose maxPoints is already above zero.
  bool endless = !mode || mode->modeOfGame == GameModeController::GameMode::Endless;
  if (!endless || ProfsAndPrefs::maxPoints > 0) {
    gameObject()->SetActive(false);
    return;
  }
  if (engine::Text* t = label.get()) t->text = HintText(engine::Input::isMobilePlatform());
  StartCoroutine(ShowThenFade());
}

engine::Task ControlsHint::ShowThenFade() {
  engine::GameObject* heroObject = engine::FindWithTag("Player");
  engine::Ref<engine::GameObject> hero = heroObject;
  auto* script = heroObject ? heroObject->GetComponent<AcelerometerInput>() : nullptr;
  engine::Ref<AcelerometerInput> heroScript = script;
  float startY = heroObject ? heroObject->transform().position().y : 0;
  // This phase uses game time, so a time scale of 0 holds the hint on screen unless the hero is
  // dead.
  double shownAt = engine::Time::timeAsDouble();
  while (engine::Time::timeAsDouble() - shownAt < showSeconds) {
    engine::GameObject* h = hero.get();
    if (h && h->transform().position().y - startY > climbToHide) break;
    // A death freezes the game clock: the hint goes at once, not after it.
    if (AcelerometerInput* a = heroScript.get(); a && a->IsZupiDead()) break;
    co_await engine::NextFrame{};
  }
  // The fade runs on the real clock, so it ends also while the game is frozen.
  float fadeFrom = engine::Time::realtimeSinceStartup();
  while (true) {
    // The lower bound avoids dividing by zero when fadeSeconds is 0. With a fade of 2 seconds, k
    // is 0.25 after half a second and the alpha factor is 0.75.
    float k = (engine::Time::realtimeSinceStartup() - fadeFrom) / std::max(0.01f, fadeSeconds);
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
    // Scales from the opacity stored at the first call, not the current one, which would compound
    // each frame: a graphic that starts at 0.8 gets 0.4 at a = 0.5, however many frames came
    // before.
    c.a = it->second * a;
    g->color = c;
  }
}

ZUPI_REGISTER(ControlsHint)

}  // namespace zupi
