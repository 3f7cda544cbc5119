/*
 * Maps the hero's height onto a bar and closes the level at the top. Start measures the bar span
 * and the world span; Update divides the height climbed by the world span, keeps the highest
 * fraction reached and moves this object to match. At a full fraction with a living hero,
 * FinishLevel records and saves the result, prepares the window and starts the coroutine that
 * leaves for the map. Start has to run first, because both spans and the hero reference come from
 * it.
 */
#include "adventure/AdventureProgresMark.h"

#include <algorithm>

#include "adventure/LevelResultWindow.h"
#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/CameraFollow.h"
#include "run/GameModeController.h"

namespace zupi {

namespace {

// A null object reads as the origin, so a bar end that is not set still gives a position.
// Interface objects take x and y from the anchored position but z from the transform.
engine::Vector3 LocalPosition(const engine::GameObject* o) {
  if (!o) return {};
  if (auto* rt = o->GetComponent<engine::RectTransform>())
    return {rt->anchoredPosition.x, rt->anchoredPosition.y, o->transform().localPosition().z};
  return o->transform().localPosition();
}

// `o` must not be null here, unlike in LocalPosition. For an interface object p.z is dropped.
void SetLocalPosition(engine::GameObject* o, engine::Vector3 p) {
  if (auto* rt = o->GetComponent<engine::RectTransform>()) {
    rt->anchoredPosition = {p.x, p.y};
    return;
  }
  o->transform().SetLocalPosition(p);
}

}  // namespace

void AdventureProgresMark::Fields(engine::FieldList& f) {
  f("start", &AdventureProgresMark::start)("end", &AdventureProgresMark::end)(
      "worldStartPoint", &AdventureProgresMark::worldStartPoint)("worldEndPoint", &AdventureProgresMark::worldEndPoint);
}

void AdventureProgresMark::Start() {
  startTime = engine::Time::time();
  percentage = 0;
  m_markDistance = LocalPosition(end.get()).y - LocalPosition(start.get()).y;
  // Stays 0 when either point is missing. Update returns on a span of 0 or less, which guards both
  // its division and its use of worldStartPoint.
  m_worldDistance = worldEndPoint && worldStartPoint
                        ? worldEndPoint->transform().position().y - worldStartPoint->transform().position().y
                        : 0.f;
  m_currentPosition = LocalPosition(start.get());
  if (engine::GameObject* hero = engine::FindWithTag("Player")) m_player = hero->GetComponent<AcelerometerInput>();
  completed = false;
  if (!m_player || m_worldDistance <= 0 || !GameModeController::OnMainCamera())
    engine::Debug::LogError(
        "AdventureProgresMark: el nivel necesita el héroe, el GameModeController y una meta "
        "por encima de la salida");
}

// Linear between the bar ends: with start at y -100 and end at y 300 the distance is 400, so a
// progress of 0.25 gives y 0.
engine::Vector3 AdventureProgresMark::MarkPosition(float progress) const {
  engine::Vector3 s = LocalPosition(start.get());
  return {s.x, s.y + m_markDistance * progress, m_currentPosition.z};
}

void AdventureProgresMark::Update() {
  if (completed || !m_player || m_worldDistance <= 0) return;
  float from = worldStartPoint->transform().position().y;
  // With the start at 2 and a span of 50, a hero at 27 gives 0.5. Above the finish the clamp gives
  // exactly 1, which the equality test below relies on.
  float p = std::clamp((m_player->GetWorldHeight() - from) / m_worldDistance, 0.f, 1.f);
  percentage = std::max(percentage, p);
  SetLocalPosition(gameObject(), MarkPosition(percentage));
  // A hero who died on the way finishes nothing.
  if (percentage == 1.f && !m_player->IsZupiDead()) FinishLevel();
}

void AdventureProgresMark::FinishLevel() {
  // Set before anything else, so later updates return early and the stars are drawn and saved
  // once.
  completed = true;
  if (SoundManager* sm = SoundManager::OnMainCamera()) sm->PlayPrizeSound();
  engine::Debug::Log("Tiempo usado: " + std::to_string(engine::Time::time() - startTime));
  GameModeController* mode = GameModeController::OnMainCamera();
  int level = mode ? mode->level : 0;
  int world = mode ? mode->world : 0;
  // One draw serves both the profile and the window, so they show the same stars.
  m_stars = engine::Random::RangeInclusive(1, 3);
  ProfsAndPrefs::UnblockWorldLevel(world, level, m_stars);
  // A world has at most 10 levels.
  if (level <= 9) ProfsAndPrefs::UnblockWorldLevel(world, level + 1, 0);
  ProfsAndPrefs::Save();
  // The view stays on the finish from now on: a level already won cannot
  // be lost to the camera (a flight carrying him on and dropping him out
  // of view).
  if (engine::Camera* cam = engine::Camera::main())
    if (auto* follow = cam->GetComponent<CameraFollow>()) follow->UnFollowZupi();
  // The points window of an adventure level also shows after a fall; only
  // a finish makes it the won one, with the stars.
  if (engine::GameObject* window = engine::Find("/CanvasHUD/panelHUD/advPointModal"))
    if (auto* result = window->GetComponent<LevelResultWindow>()) result->ShowWon(m_stars);
  StartCoroutine(EndLevelProcess());
}

engine::Task AdventureProgresMark::EndLevelProcess() {
  // Held as a Ref and tested again after the wait, since the hero may be gone by then.
  engine::Ref<AcelerometerInput> hero;
  if (engine::GameObject* o = engine::FindWithTag("Player")) hero = o->GetComponent<AcelerometerInput>();
  co_await engine::WaitForSeconds{1.f};
  if (hero) hero->goToScene("AdventureMain", 2.5f);
}

ZUPI_REGISTER(AdventureProgresMark)

}  // namespace zupi
