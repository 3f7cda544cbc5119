/*
 * Moves the enemy sideways each frame, turns it round when its ground probe finds nothing beneath
 * it, and then steps the walking pictures. MovingLeft is shared by all three: it gives the sign of
 * the step, the side the probe stands on and the frame list Animate reads.
 */
#include "actors/EnemyPatrol.h"

#include "level/PiensitoPlatform.h"
#include "level/PlatformLogic.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

void EnemyPatrol::Fields(engine::FieldList& f) {
  BaseEnemy::Fields(f);
  f("platform", &EnemyPatrol::platform)("speed", &EnemyPatrol::speed)("groundDetection", &EnemyPatrol::groundDetection)(
      "spritesLeft", &EnemyPatrol::spritesLeft)("spritesRight", &EnemyPatrol::spritesRight)("animSpeed",
                                                                                            &EnemyPatrol::animSpeed);
}

void EnemyPatrol::Awake() {
  BaseEnemy::Awake();
  m_spriteRenderer = m_renderer;
  if (m_spriteRenderer) m_spriteRenderer->color = engine::Color::White();
  // A full period is loaded first, so the picture set in the scene stays up for animSpeed seconds
  // before the first walking frame.
  m_curTime = animSpeed;
  m_curIdx = 0;
}

void EnemyPatrol::Update() {
  float dt = engine::Time::deltaTime();
  engine::Vector3 p = transform().localPosition();
  transform().SetLocalPosition({p.x + (MovingLeft ? -1.f : 1.f) * speed * dt, p.y, p.z});
  // Without a probe object the enemy never turns and keeps walking one way.
  if (groundDetection && !GroundBelow(groundDetection->transform().position(), 0.04f, gameObject())) {
    MovingLeft = !MovingLeft;
    m_curIdx = 0;
    // The probe sits at the front foot: it goes to the other side.
    engine::Vector3 g = groundDetection->transform().localPosition();
    // The sign comes from the direction, not from flipping the old value: an x of 0.3 or -0.3 both
    // become -0.3 when going left.
    groundDetection->transform().SetLocalPosition({MovingLeft ? -std::abs(g.x) : std::abs(g.x), g.y, g.z});
  }
  Animate();
}

void EnemyPatrol::Animate() {
  // An enemy with no left frames walks left with the right ones.
  const std::vector<engine::Sprite*>& frames = MovingLeft && !spritesLeft.empty() ? spritesLeft : spritesRight;
  if (frames.empty() || !m_spriteRenderer) return;
  m_curTime -= engine::Time::deltaTime();
  if (m_curTime >= 0) return;
  m_curTime = animSpeed;
  // The index is wrapped before use: with 4 frames it reaches 4 after the last one and returns to
  // 0 here.
  if (m_curIdx >= static_cast<int>(frames.size())) m_curIdx = 0;
  m_spriteRenderer->sprite = frames[static_cast<size_t>(m_curIdx)];
  m_curIdx += 1;
}

ZUPI_REGISTER(EnemyPatrol)

}  // namespace zupi
