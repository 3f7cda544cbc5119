/*
 * Turns a hero's fall onto the platform into an upward bounce, with score, smoke, sound and a
 * short dip of the platform itself. The dip runs as a coroutine, and its phase doubles as the busy
 * flag: zero means at rest. The late update sends the platform back to the pool once it has sunk
 * below the screen, but not in the middle of a dip.
 */
#include "level/PlatformLogic.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "hero/Hero.h"
#include "hero/RunScore.h"
#include "level/ObjectPoolManager.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kDipSpeed = 21.99115f;  // 7 pi rad/s: a dip lasts 2/7 s
}  // namespace

void PlatformLogic::Fields(engine::FieldList& f) { f("thrust", &PlatformLogic::thrust); }

void PlatformLogic::Start() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  spriteVertices.clear();
  if (m_SpriteRenderer && m_SpriteRenderer->sprite) spriteVertices = m_SpriteRenderer->sprite->vertices();
  hitCounter = 0;
  if (engine::Camera* cam = engine::Camera::main()) m_sm = cam->GetComponent<SoundManager>();
  if (engine::GameObject* hero = engine::FindWithTag("Player")) m_playerScript = hero->GetComponent<Hero>();
  m_hasJumpPlayer = false;
}

void PlatformLogic::Reposition(Vector3 t) {
  PolledGameObject::Reposition(t);
  m_hasJumpPlayer = false;
  m_bounceSinValue = 0;
  // The cached renderer is set in Start, so a platform placed before that looks it up here.
  if (m_SpriteRenderer)
    m_SpriteRenderer->sortingOrder = 5;
  else if (auto* r = GetComponent<engine::SpriteRenderer>())
    r->sortingOrder = 5;
}

void PlatformLogic::OnTriggerEnter2D(engine::Collider2D* other) { LandHero(other); }

void PlatformLogic::LandHero(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  auto* hero = o ? o->GetComponent<Hero>() : nullptr;
  auto* rb = o ? o->GetComponent<engine::Rigidbody2D>() : nullptr;
  if (!hero || !rb || rb->isKinematic() || rb->velocity().y > 0) return;

  if (!hero->IsSteeringOn()) StartCoroutine(ActiveAcelerometer(hero));
  if (engine::GameObject* smoke = engine::Resources::Load("jumpSmoke"))
    engine::Instantiate(smoke, o->transform().position());
  // Any fraction of thrust is dropped before the division: 450 gives an upward speed of 4.5.
  rb->SetVelocity({rb->velocity().x, static_cast<float>(static_cast<int>(thrust)) / 100.f});
  // Points come once per use of the platform; the flag clears on Reposition or on return to the
  // pool, while the bounce itself repeats.
  if (!m_hasJumpPlayer) {
    m_hasJumpPlayer = true;
    RunScore::Add(100);
    ++totalLandings;
  }
  if (m_sm) m_sm->PlayJumpFX();
  // A second dip on top of a running one would take a sunken height as its start.
  if (m_bounceSinValue == 0) StartCoroutine(BouncePlatform());
  hitCounter += 1;
}

engine::Task PlatformLogic::ActiveAcelerometer(Hero* player) {
  engine::Ref<Hero> ref(player);
  co_await engine::WaitForSeconds{0.5f};
  // Checked after the wait, since the hero may be gone by then.
  if (ref) ref->SetSteeringOn(true);
}

engine::Task PlatformLogic::BouncePlatform() {
  m_startPos = transform().position();
  // The steps accumulate: the platform sinks in the first half and rises back.
  while (m_bounceSinValue <= kTwoPi && engine::Time::deltaTime() > 0) {
    // At 60 frames a second the phase grows by about 0.37 a frame, so the platform sinks roughly
    // 0.18 units before it rises.
    m_bounceSinValue += engine::Time::deltaTime() * kDipSpeed;
    Vector3 p = transform().position();
    transform().SetPosition({p.x, p.y - std::sin(m_bounceSinValue) / 30.f, p.z});
    co_await engine::NextFrame{};
  }
  Vector3 p = transform().position();
  // Frame steps rarely sum to exactly zero, so the starting height is restored; x is kept in case
  // the platform moved sideways.
  transform().SetPosition({p.x, m_startPos.y, p.z});
  m_bounceSinValue = 0;
}

void PlatformLogic::LateUpdate() { ReturnToPoolIfBelowScreen(); }

void PlatformLogic::ReturnToPoolIfBelowScreen() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  // The cheap test first: most platforms are on screen.
  if (cam->WorldToScreenPoint(transform().position()).y >= -10.f) return;
  if (m_bounceSinValue != 0 || !AreAllSpritesOutOfScreenLow()) return;

  m_hasJumpPlayer = false;
  // Detached first, so that the parent's child list no longer counts this platform and destroying
  // an emptied parent cannot take it along.
  if (engine::GameObject* parent = gameObject()->parent()) {
    gameObject()->SetParent(nullptr, true);
    if (parent->children().empty()) engine::Destroy(parent);
  }
  if (ObjectPoolManager::SharedInstance) ObjectPoolManager::SharedInstance->DisablePooleableObject(this);
  ++totalReturnedToPool;
}

bool PlatformLogic::AreAllSpritesOutOfScreenLow() const {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  Vector3 pos = transform().position();
  // One vertex above the bottom edge keeps the platform in play, as does one of a direct child's
  // sprite below.
  for (Vector2 v : spriteVertices)
    if (cam->WorldToScreenPoint(pos + Vector3(v)).y > 0) return false;
  for (engine::GameObject* child : gameObject()->children()) {
    auto* r = child->GetComponent<engine::SpriteRenderer>();
    if (!r || !r->sprite) continue;
    Vector3 cp = child->transform().position();
    for (Vector2 v : r->sprite->vertices())
      if (cam->WorldToScreenPoint(cp + Vector3(v)).y > 0) return false;
  }
  return true;
}

ZUPI_REGISTER(PlatformLogic)

}  // namespace zupi
