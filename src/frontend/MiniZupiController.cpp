/*
 * Runs a small character's spoken lines from timed sequences. Start reads the camera's game mode
 * and launches the matching coroutine, which keeps calling Locution through its list wrappers.
 * Locution picks a line, may swap sides, then sets the pose, the text and a delayed sound. Two
 * clocks follow from there: m_isActive with m_endTime turns away new lines, while m_shownAt alone
 * drives the slide that UpdateLook works out each frame. The side has to be settled before
 * BeginLook, which picks pose and bubble from it.
 */
#include "frontend/MiniZupiController.h"

#include <algorithm>
#include <cmath>

#include "frontend/UIAnimatedElement.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void MiniZupiController::Fields(engine::FieldList& f) {
  f("locutionsAnimo", &MiniZupiController::locutionsAnimo)("locutionsSuperacion",
                                                           &MiniZupiController::locutionsSuperacion)(
      "locutionsPierde", &MiniZupiController::locutionsPierde)("locutionsSaludo", &MiniZupiController::locutionsSaludo)(
      "locutionsTienda", &MiniZupiController::locutionsTienda)("body", &MiniZupiController::body)(
      "talk", &MiniZupiController::talk)("bubble", &MiniZupiController::bubble)(
      "bubbleText", &MiniZupiController::bubbleText)("spritesFacingLeft", &MiniZupiController::spritesFacingLeft)(
      "spritesFacingRight", &MiniZupiController::spritesFacingRight)("popDistance", &MiniZupiController::popDistance)(
      "popTime", &MiniZupiController::popTime)("switchSides", &MiniZupiController::switchSides);
}

void MiniZupiController::Start() {
  miniZupiDuration = 1.1f;
  m_isActive = false;
  m_endTime = engine::Time::time() + 1.1f;
  m_audioSource = gameObject()->AddComponent<engine::AudioSource>();
  m_audioSource->playOnAwake = false;
  // Without a GameModeController none of the flags is set, so no sequence starts and m_gmc keeps
  // its Endless default. Locution still works when something else calls it.
  if (GameModeController* gmc = GameModeController::OnMainCamera()) {
    m_gmc = gmc->modeOfGame;
    switch (m_gmc) {
      case GameMode::Endless:
        m_isGame = m_endlessFirstShow = true;
        break;
      case GameMode::Adventure:
        m_isGame = true;
        break;
      case GameMode::MainMenu:
        m_isMainMenu = true;
        break;
      case GameMode::Shop:
        m_isShop = true;
        break;
      case GameMode::Leader:
        m_isLeader = true;
        break;
      // The adventure map greets like the menu.
      case GameMode::AdventureMenu:
        m_isMainMenu = true;
        break;
      default:
        break;
    }
  }
  // m_shownAt starts at -100, far outside the 1.28 s window of a showing, so this call hides the
  // body before any line has been said.
  UpdateLook();
  if (m_isGame)
    MiniZupiEndlessShow();
  else if (m_isMainMenu || m_isLeader)
    MiniZupiMainMenuShow();
  else if (m_isShop)
    MiniZupiShopMenuShow();
}

void MiniZupiController::Update() {
  if (m_isActive && engine::Time::time() > m_endTime) {
    m_isActive = false;
    m_endTime = engine::Time::time() + 1.1f;
  }
  UpdateLook();
}

// Passing false lets the next line in at once but does not hide a picture already on screen,
// because UpdateLook never reads m_isActive.
void MiniZupiController::SetZupiActive(bool setActive) {
  m_isActive = setActive;
  m_endTime = engine::Time::time() + 1.1f;
}

void MiniZupiController::Locution(const std::vector<VoiceText>& vt) {
  // A line asked for during another is dropped, not queued; the calling sequence simply goes on to
  // its next wait.
  if (m_isActive) return;
  if (vt.empty()) {
    engine::Debug::LogError("MiniZupi: lista de frases vacía");
    return;
  }
  miniZupiDuration = 1.1f;
  SetZupiActive(true);
  const int n = static_cast<int>(vt.size());
  int index = engine::Random::Range(0, n);
  // The redraws are capped so that a list with a single line still ends the loop and repeats it.
  // With 4 lines a repeat needs four equal draws, a chance of 1 in 256. The last index is shared
  // by all the lists, so index 2 of one list also makes index 2 of the next one less likely.
  for (int redraw = 0; redraw < 3 && index == m_lastLocutionIndex; ++redraw) index = engine::Random::Range(0, n);
  m_lastLocutionIndex = index;
  int side = engine::Random::Range(0, 2);
  // A drawn 1 means "change sides", not a particular side. The first Endless line ignores the draw
  // and appears where the scene placed him.
  if (m_gmc == GameMode::Endless && m_endlessFirstShow)
    m_endlessFirstShow = false;
  else if (side == 1 && switchSides)
    MirrorSide();
  BeginLook();
  if (bubbleText) bubbleText->SetText(engine::Tr(vt[static_cast<size_t>(index)].Text));
  // The clip waits 1.1 * 0.25 = 0.275 s, by which time the 0.18 s slide in has finished.
  if (ProfsAndPrefs::soundFxOn)
    StartCoroutine(PlayFXClip(vt[static_cast<size_t>(index)].audioFile, miniZupiDuration * 0.25f));
}

void MiniZupiController::MiniZupiEndlessShow() {
  StartCoroutine(ShowEndlessMode(static_cast<float>(engine::Random::RangeInclusive(1, 2))));
}
void MiniZupiController::MiniZupiMainMenuShow() {
  StartCoroutine(MakeShowMainMenu(static_cast<float>(engine::Random::RangeInclusive(5, 11))));
}
void MiniZupiController::MiniZupiShopMenuShow() {
  StartCoroutine(MakeShowShopMenu(static_cast<float>(engine::Random::RangeInclusive(2, 9))));
}

engine::Task MiniZupiController::ShowEndlessMode(float waitTime) {
  co_await engine::WaitForSeconds{waitTime};
  LocutionSaludo();
  while (true) {
    // The shortest gap, 20 s, far exceeds the 1.1 s showing, so this loop does not block its own
    // next line.
    co_await engine::WaitForSeconds{static_cast<float>(engine::Random::RangeInclusive(20, 59))};
    if (engine::Random::Range(0, 2) == 0)
      LocutionSuperacion();
    else
      LocutionAnimo();
  }
}

engine::Task MiniZupiController::MakeShowMainMenu(float waitTime) {
  co_await engine::WaitForSeconds{waitTime};
  while (true) {
    LocutionSaludo();
    co_await engine::WaitForSeconds{static_cast<float>(engine::Random::RangeInclusive(60, 119))};
  }
}

engine::Task MiniZupiController::MakeShowShopMenu(float waitTime) {
  co_await engine::WaitForSeconds{waitTime};
  while (true) {
    LocutionTienda();
    co_await engine::WaitForSeconds{static_cast<float>(engine::Random::RangeInclusive(8, 19))};
  }
}

engine::Task MiniZupiController::PlayFXClip(engine::AudioClip* ac, float delayTime) {
  co_await engine::WaitForSeconds{delayTime};
  // Both are tested after the wait; a line without a clip still shows its text.
  if (ac && m_audioSource) m_audioSource->PlayOneShot(ac);
}

// ---- position and look ---------------------------------------------------------

float MiniZupiController::sideX() const {
  if (auto* rt = GetComponent<engine::RectTransform>()) return rt->anchoredPosition.x;
  return transform().localPosition().x;
}

void MiniZupiController::MirrorSide() {
  // Must pick the same coordinate as sideX, or the side read afterwards would not change. The flip
  // is about x = 0: 300 becomes -300, while 0 stays put and counts as right.
  if (auto* rt = GetComponent<engine::RectTransform>()) {
    rt->anchoredPosition.x = -rt->anchoredPosition.x;
  } else {
    engine::Vector3 p = transform().localPosition();
    transform().SetLocalPosition({-p.x, p.y, p.z});
  }
}

void MiniZupiController::BeginLook() {
  m_shownAt = engine::Time::time();
  bool onRight = sideX() >= 0;
  if (UIAnimatedElement* anim = talk.get()) {
    const auto& facing = onRight ? spritesFacingLeft : spritesFacingRight;
    // An empty list leaves the sprites of the previous pose in place.
    if (!facing.empty()) {
      anim->sprites = facing;
      anim->Reset();
    }
  }
  // The absolute value makes the result independent of the previous showing: 80 or -80 becomes -80
  // on the right and 80 on the left. Plain negation would flip the bubble on every call.
  if (engine::RectTransform* b = bubble.get())
    b->anchoredPosition.x = (onRight ? -1.f : 1.f) * std::abs(b->anchoredPosition.x);
}

// Slides in with a little overshoot, holds, slides back out towards his edge.
void MiniZupiController::UpdateLook() {
  engine::RectTransform* b = body.get();
  if (!b) return;
  float since = engine::Time::time() - m_shownAt;
  float shown = miniZupiDuration;
  float in = 0;
  // With the defaults he slides in until 0.18 s, rests until 1.1 s and is gone at 1.28 s. A
  // popTime of 0 reaches neither division below. Since m_isActive falls soon after 1.1 s, a new
  // line may restart the slide during the way out.
  if (since >= 0 && since < shown + popTime) {
    if (since < popTime) {
      // The curve gives 0 at t = 0, 0.9625 at t = 0.5, a peak of about 1.018 near t = 0.73 and 1
      // at t = 1. With a popDistance of 260 that peak is nearly 5 units past the resting place.
      float t = since / popTime;
      in = 1 + 1.7f * std::pow(t - 1, 3) + 0.7f * std::pow(t - 1, 2);  // ease out with a bounce past 1
    } else if (since < shown) {
      in = 1;
    } else {
      in = 1 - (since - shown) / popTime;
    }
  }
  in = std::clamp(in, 0.f, 1.1f);
  bool visible = in > 0.001f;
  if (b->gameObject()->activeSelf() != visible) b->gameObject()->SetActive(visible);
  float outward = sideX() >= 0 ? 1.f : -1.f;
  // On the right x runs from 260 (hidden) to 0 (at rest), and is 130 halfway through the slide
  // out; on the left the signs are reversed.
  b->anchoredPosition.x = outward * popDistance * (1 - in);
}

ZUPI_REGISTER(MiniZupiController)
ZUPI_UI_ACTION(MiniZupiController, LocutionAnimo)
ZUPI_UI_ACTION(MiniZupiController, LocutionSuperacion)
ZUPI_UI_ACTION(MiniZupiController, LocutionPierde)
ZUPI_UI_ACTION(MiniZupiController, LocutionSaludo)
ZUPI_UI_ACTION(MiniZupiController, LocutionTienda)

}  // namespace zupi
