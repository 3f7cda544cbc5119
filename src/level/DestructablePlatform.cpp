/*
 * Plays the breaking of a platform as coroutines driven by the landing count. OnTriggerEnter2D
 * compares hitCounter with m_lastHitCounter and starts the frames for that landing; the final one
 * also starts WaitToDestroy, whose flag makes Update sink the platform until it is handed back.
 * m_currentFrame is shared by the animations and carries on between landings, so Reposition has to
 * reset it.
 */
#include "level/DestructablePlatform.h"

#include "level/ObjectPoolManager.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/ScreenShake.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Debug::Log;

void DestructablePlatform::Fields(engine::FieldList& f) {
  PlatformLogic::Fields(f);
  f("sprites1Hit", &DestructablePlatform::sprites1Hit)("sprites2Hit", &DestructablePlatform::sprites2Hit)(
      "maxHit", &DestructablePlatform::maxHit);
}

void DestructablePlatform::Awake() {
  PlatformLogic::Awake();
  m_destroyMove = false;
}

void DestructablePlatform::Start() {
  PlatformLogic::Start();
  m_lastHitCounter = 0;
  SetAnimData();
}

// Joins both sprite lists into one run of frames the first time only; later calls just show frame
// 0, the whole platform.
void DestructablePlatform::SetAnimData() {
  if (!m_SpriteRenderer) m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (frameList.empty()) {
    frameList = sprites1Hit;
    frameList.insert(frameList.end(), sprites2Hit.begin(), sprites2Hit.end());
  }
  if (m_SpriteRenderer && !frameList.empty()) m_SpriteRenderer->sprite = frameList[0];
}

void DestructablePlatform::Reposition(engine::Vector3 t) {
  PlatformLogic::Reposition(t);
  m_destroyMove = false;
  m_currentFrame = 0;
  hitCounter = 0;
  m_lastHitCounter = 0;
  SetAnimData();
}

void DestructablePlatform::OnTriggerEnter2D(engine::Collider2D* other) {
  LandHero(other);
  // LandHero runs first, so an unchanged count here means this contact was no new landing and
  // nothing should play.
  if (hitCounter == m_lastHitCounter) return;
  int count = static_cast<int>(frameList.size());
  if (hitCounter == 2 || maxHit == 1) {
    StartCoroutine(AnimateFromTo(0, count - 1));
    StartCoroutine(WaitToDestroy(1));
    engine::ScreenShake::Kick(0.5f);  // it cracks under him
  } else {
    // With three sprites in each list the target is index 3, so this landing shows frames 1 to 3
    // and the final one goes on with 4 and 5.
    StartCoroutine(AnimateFromTo(0, static_cast<int>(sprites1Hit.size())));
  }
  m_lastHitCounter = hitCounter;
}

engine::Task DestructablePlatform::AnimateFromTo(int /*from*/, int to) {
  // The animation goes on from the frame it stopped at.
  if (to >= static_cast<int>(frameList.size())) co_await engine::NextFrame{};
  // The second condition keeps the index inside the list when the target equals its size, as
  // happens when sprites2Hit is empty, and skips the loop for an empty list.
  while (m_currentFrame < to && m_currentFrame + 1 < static_cast<int>(frameList.size())) {
    m_currentFrame += 1;
    engine::Sprite* s = frameList[static_cast<size_t>(m_currentFrame)];
    if (m_SpriteRenderer) m_SpriteRenderer->sprite = s;
    std::string name = s ? s->name() : "";
    Log("Despues: " + name);
    co_await engine::WaitForSeconds{m_timeBetweenFrames};
    Log("Despues justo: " + name);
  }
  co_await engine::NextFrame{};
}

engine::Task DestructablePlatform::WaitToDestroy(float time) {
  m_destroyMove = true;
  co_await engine::WaitForSeconds{time};
  // Cleared before the hand-back so that a reused platform does not go on sinking.
  m_destroyMove = false;
  m_lastHitCounter = 0;
  if (ObjectPoolManager::SharedInstance)
    ObjectPoolManager::SharedInstance->DisablePooleableObject(this);
  else
    gameObject()->SetActive(false);
}

void DestructablePlatform::Update() {
  if (!m_destroyMove) return;
  engine::Vector3 p = transform().position();
  // Sinks one unit a second, so about one unit in the one-second wait.
  transform().SetPosition({p.x, p.y - engine::Time::deltaTime(), p.z});
}

ZUPI_REGISTER(DestructablePlatform)

}  // namespace zupi
