// A second control scheme for a hero who walks on solid platforms (tagged
// "solidPlatform"): tilt to walk, tap to jump when grounded, and up to five
// short hovers in the air (gravity off for 0.15 s each) before landing again.
#pragma once

#include "platform/Coroutine.h"
#include "platform/Fields.h"

namespace engine {
class Rigidbody2D;
class Animator;
class SpriteRenderer;
}  // namespace engine

namespace zupi {

class BomberZupiController : public engine::Component {
  ZUPI_COMPONENT(BomberZupiController)
 public:
  float speedX = 7;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override { MoveBomberZupi(); }
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& c) override;
  void OnCollisionExit2D(const engine::Collision2D& c) override;

  void MoveBomberZupi();
  engine::Task RestoreGravity();

  engine::Ref<engine::Rigidbody2D> _rb;
  bool m_isGrounded = true;
  int m_numJumpNonGrounded = 0;
  int m_maxJumNonGrounded = 5;
  float lastTimePressedNonGrounded = 0;
  float dirX = 0;
  engine::Color m_col{};
  engine::Ref<engine::SpriteRenderer> m_sprRender;
  engine::Ref<engine::Animator> m_animator;
  bool m_isFalling = false;
  float m_initialGravScale = 1;
  bool m_isCoroutineGravityRunning = false;

 private:
  void TapAction();
  bool IsSolidBelow(const engine::Collision2D& c) const;
  void SetGroundedLook(bool grounded);
};

}  // namespace zupi
