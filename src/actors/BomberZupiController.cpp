/*
 * Drives a rigidbody from tilt and taps. Update reads the tilt into dirX and starts a jump or a
 * hover on a new touch. FixedUpdate turns dirX into horizontal velocity and records whether the
 * body is falling, which the next tap needs for a hover. Collisions with platforms below set the
 * grounded flag and refill the hovers, and the RestoreGravity coroutine ends each hover.
 */
#include "actors/BomberZupiController.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Time;

void BomberZupiController::Fields(engine::FieldList& f) { f("speedX", &BomberZupiController::speedX); }

void BomberZupiController::Start() {
  _rb = GetComponent<engine::Rigidbody2D>();
  if (_rb) _rb->simulated = true;
  m_sprRender = GetComponent<engine::SpriteRenderer>();
  if (m_sprRender) m_col = m_sprRender->color;
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
  m_isGrounded = true;
  m_numJumpNonGrounded = 0;
  lastTimePressedNonGrounded = 0;
  m_animator = GetComponent<engine::Animator>();
  // Kept so that a hover, which sets the scale to 0, can give the body its own value back.
  m_initialGravScale = _rb ? _rb->gravityScale : 1.f;
  m_isCoroutineGravityRunning = false;
}

void BomberZupiController::MoveBomberZupi() {
  dirX = engine::Input::acceleration().x * speedX;
  // Dead zone: at speedX 7 a tilt of 0.03 gives 0.21 and counts as none.
  if (std::fabs(dirX) < 0.25f) dirX = 0;
  if (m_animator) m_animator->SetInteger("movementDirection", dirX < -0.3f ? -1 : dirX > 0.3f ? 1 : 0);
  if (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began) TapAction();
}

void BomberZupiController::TapAction() {
  if (!_rb) return;
  if (m_isGrounded) {
    _rb->AddForce(transform().up() * 20.f, engine::ForceMode2D::Impulse);
    return;
  }
  // A hover needs a falling body, so a tap while he still rises from the jump does nothing and
  // uses up none of the five.
  if (m_numJumpNonGrounded >= m_maxJumNonGrounded || !m_isFalling || m_isCoroutineGravityRunning) return;
  m_numJumpNonGrounded += 1;
  // A tenth of the world's gravity, upward: a small lift.
  _rb->SetVelocity({_rb->velocity().x, -0.1f * engine::Physics2D::gravity().y});
  _rb->gravityScale = 0;
  lastTimePressedNonGrounded = Time::time() + 0.15f;
  StartCoroutine(RestoreGravity());
}

engine::Task BomberZupiController::RestoreGravity() {
  // While this is set TapAction refuses another hover, so the deadline waited for below is not
  // pushed back by further taps.
  m_isCoroutineGravityRunning = true;
  co_await engine::WaitUntil{[this] { return Time::time() >= lastTimePressedNonGrounded; }};
  if (_rb) _rb->gravityScale = m_initialGravScale;
  m_isCoroutineGravityRunning = false;
}

void BomberZupiController::FixedUpdate() {
  if (!_rb) return;
  engine::Vector2 v = _rb->velocity();
  if (dirX > 0.3f || dirX < -0.3f) {
    // At speedX 7 a tilt of 0.5 gives dirX 3.5 and a velocity of 7.
    _rb->SetVelocity({dirX * 2, v.y});
  } else if (v.x != 0) {
    _rb->SetVelocity({dirX * (m_isGrounded ? 15.f : 35.f), v.y});
    if (m_animator) m_animator->SetBool("isMoving", true);
  }
  // The margin keeps tiny downward speeds from counting as a fall.
  m_isFalling = _rb->velocity().y < -0.1f;
}

// Height is compared by object position, so a platform that sits higher than the hero neither
// grounds him when touched nor ungrounds him when left.
bool BomberZupiController::IsSolidBelow(const engine::Collision2D& c) const {
  return c.gameObject && c.gameObject->CompareTag("solidPlatform") &&
         c.gameObject->transform().position().y < transform().position().y;
}

void BomberZupiController::SetGroundedLook(bool grounded) {
  m_col.r = grounded ? 0.1f : 1.f;
  if (m_sprRender) m_sprRender->color = m_col;
}

void BomberZupiController::OnCollisionEnter2D(const engine::Collision2D& c) {
  if (!IsSolidBelow(c)) return;
  m_isGrounded = true;
  m_numJumpNonGrounded = 0;
  SetGroundedLook(true);
}

void BomberZupiController::OnCollisionExit2D(const engine::Collision2D& c) {
  if (!IsSolidBelow(c)) return;
  m_isGrounded = false;
  SetGroundedLook(false);
}

ZUPI_REGISTER(BomberZupiController)

}  // namespace zupi
