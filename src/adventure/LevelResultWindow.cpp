/*
 * Switches the end-of-level window to its won look and then animates the stars. ShowWon stores the
 * result and swaps the texts, picture and buttons at once, while the animation waits for Start,
 * which launches FillStars only if the win is already recorded. FillStars then walks the slots in
 * order and starts a separate Pop for each, so a pop does not delay the next star.
 */
#include "adventure/LevelResultWindow.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "platform/ui/UiEvent.h"
#include "profile/MotionSettings.h"

namespace zupi {

void LevelResultWindow::Fields(engine::FieldList& f) {
  f("title", &LevelResultWindow::title)("picture", &LevelResultWindow::picture)(
      "wonPicture", &LevelResultWindow::wonPicture)("retryButton", &LevelResultWindow::retryButton)(
      "starsRow", &LevelResultWindow::starsRow)("stars", &LevelResultWindow::stars)("starFilled",
                                                                                    &LevelResultWindow::starFilled);
}

void LevelResultWindow::ShowWon(int starsEarned) {
  m_won = true;
  // Keeps the count within the slots FillStars indexes: with three slots, 5 becomes 3 and -1
  // becomes 0.
  m_stars = std::clamp(starsEarned, 0, static_cast<int>(stars.size()));
  if (title) title->SetText(engine::Tr("¡Nivel superado!"));
  if (picture && wonPicture) picture->sprite = wonPicture;
  if (retryButton) retryButton->SetActive(false);
  if (starsRow) starsRow->SetActive(true);
}

void LevelResultWindow::Start() {
  if (m_won) StartCoroutine(FillStars());
}

engine::Task LevelResultWindow::FillStars() {
  co_await engine::WaitForSecondsRealtime{kFirstStarDelay};
  for (int i = 0; i < m_stars; ++i) {
    // An empty slot only skips the picture and the pop; it still counts as filled, rings and takes
    // its interval.
    if (engine::Image* slot = stars[static_cast<size_t>(i)].get()) {
      if (starFilled) slot->sprite = starFilled;
      if (MotionSettings::Juice()) StartCoroutine(Pop(slot->gameObject()));
    }
    m_filled = i + 1;
    if (SoundManager* sm = SoundManager::OnMainCamera()) sm->PlayStartBells();
    co_await engine::WaitForSecondsRealtime{kStarInterval};
  }
}

engine::Task LevelResultWindow::Pop(engine::Ref<engine::GameObject> star) {
  // Lands big and settles to its own size.
  for (float t = 0; t < kPopTime; t += engine::Time::unscaledDeltaTime()) {
    float k = 1.f - t / kPopTime;
    // The square makes the shrink fast at first and gentle at the end: 1.6 at the start, 1.15 at
    // half time.
    float scale = 1.f + 0.6f * k * k;
    if (engine::GameObject* s = star.get()) s->transform().SetLocalScale({scale, scale, 1});
    co_await engine::NextFrame{};
  }
  // The loop ends before computing a scale of exactly 1, so the final size is set here.
  if (engine::GameObject* s = star.get()) s->transform().SetLocalScale({1, 1, 1});
}

void LevelResultWindow::Retry() {
  if (SoundManager* sm = SoundManager::OnMainCamera()) sm->PlaySelectSound();
  engine::Debug::Log("Reintentando " + engine::SceneManager::ActiveSceneName());
  engine::SceneManager::ReloadActiveScene();
}

ZUPI_REGISTER(LevelResultWindow)
ZUPI_UI_ACTION(LevelResultWindow, Retry)

}  // namespace zupi
