/*
 * Turns a fresh tap into one thrown bone. ShootingStep rejects taps that come too soon, land on
 * the interface or exceed the balance, then asks one of two aiming methods for a push vector and
 * passes it to Shoot. Aiming also tells the animator which way he throws, through DirectionCode. A
 * timed sequence on the hero later puts the pose back.
 */
#include "run/HeroShooting.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"

namespace zupi {

using engine::Time;
using engine::Vector3;
using engine::Debug::Log;

void HeroShooting::ShootingStep() {
  // Only the first finger counts, and only in the frame it lands, so holding it down does not keep
  // firing.
  if (engine::Input::touchCount() < 1 || engine::Input::GetTouch(0).phase != engine::TouchPhase::Began) return;
  float now = Time::time();
  engine::Camera* camera = m_hero.m_camera.get();
  // The bound itself is still too early: after a shot at 10 s, a tap at 10.25 s is ignored.
  // Ignored taps are dropped, not queued.
  if (now <= lastShootTime + m_timeBetweenShots || !camera) return;
  engine::Vector2 sp = engine::Input::GetTouch(0).position;
  Vector3 tap = camera->ScreenToWorldPoint({sp.x, sp.y, 0});
  if (TapIsOnInterface()) {
    Log("UI Pressed, do not shoot");
    return;
  }
  // A shot at a balance of 0 is allowed and leaves it at -1.
  if (ProfsAndPrefs::currentDiamantitos < 0) return;
  // Set before aiming, because DirectionCode copies this flag into the animator.
  m_isShooting = true;
  Vector3 aim{};
  if (ProfsAndPrefs::improvedFire)
    AimImproved(tap, aim);
  else
    AimSimple(tap, aim);
  Shoot(aim);
  lastShootTime = now;
  if (SoundManager* sm = m_hero.Sound()) sm->PlayZupiFire();
  ProfsAndPrefs::currentDiamantitos -= 1;
  AcelerometerInput::totalShots += 1;
  m_hero.StartCoroutine(updateAnimShotState());
}

// Both conditions must hold: a tap over the interface while nothing is selected still shoots.
bool HeroShooting::TapIsOnInterface() const {
  engine::EventSystem* es = engine::EventSystem::current();
  return engine::Input::IsPointerOverUI() && es && es->currentSelectedGameObject();
}

// Half a unit to each side counts as straight up. With him at x = 2, a target at 2.4 gives 0, one
// at 2.6 gives 1 and one at 1.4 gives -1. Besides returning the code it updates the animator, and
// a shot upward also resets his rotation.
int HeroShooting::DirectionCode(float aimedX) {
  float hx = m_hero.transform().position().x;
  int code = 0;
  if (aimedX < hx - 0.5f) {
    Log("Disparamos a la Izquierda");
    code = -1;
  } else if (aimedX > hx + 0.5f) {
    Log("Disparamos a la Derecha");
    code = 1;
  } else {
    Log("Disparamos hacia arriba");
    m_hero.transform().SetRotation(0);
  }
  m_hero.SetAnimInt("shootDirection", code);
  m_hero.SetAnimBool("isShoting", m_isShooting);
  return code;
}

// Three strips above him, ever wider, each tried only when the narrower one is empty.
engine::GameObject* HeroShooting::TargetAbove(float tapX) {
  // The strips are centred on the tapped column, not on him. With him at y = 10 they span 10.5 to
  // 15, so enemies level with him or below are not targets.
  float bottom = m_hero.transform().position().y + 0.5f, height = 4.5f;
  m_rect0 = {tapX - 0.1f, bottom, 0.2f, height};
  m_rect1 = {tapX - 0.2f, bottom, 0.4f, height};
  m_rect2 = {tapX - 0.4f, bottom, 0.8f, height};
  std::vector<engine::GameObject*> enemies = engine::FindGameObjectsWithTag("enemy");
  Log("Pumm " + std::to_string(enemies.size()));
  engine::GameObject* target = EnemyInLine(m_rect0, enemies);
  if (!target) {
    Log("Analizamos el rectangulo expandido");
    target = EnemyInLine(m_rect1, enemies);
  }
  if (!target) {
    Log("Analizamos el rectangulo expandido 2");
    target = EnemyInLine(m_rect2, enemies);
  }
  return target;
}

int HeroShooting::AimImproved(Vector3 tap, Vector3& aim) {
  Vector3 h = m_hero.transform().position();
  engine::GameObject* target = TargetAbove(tap.x);
  Vector3 point;
  int code;
  if (target) {
    point = target->transform().position();
    code = DirectionCode(point.x);
  } else {
    // Nothing to aim at: he throws up, toward the tapped column at the top of the view.
    code = DirectionCode(h.x);
    // Uses the camera unchecked: ShootingStep has already turned back if there is none.
    point = {tap.x, m_hero.m_camera->ViewportToWorldPoint({0, 1, 0}).y, h.z};
  }
  Vector3 d = point - h;
  float len = d.magnitude();
  // The push has length 1000 however far the target is: an offset of (3, 4, 0) has length 5 and
  // becomes (600, 800, 0). A zero offset would divide by zero, so it becomes a push straight up.
  aim = len > 0 ? d * (1000.f / len) : Vector3{0, 1000, 0};
  return code;
}

int HeroShooting::AimSimple(Vector3 tap, Vector3& aim) {
  Vector3 h = m_hero.transform().position();
  int code = DirectionCode(tap.x);
  // Keeps the throw from going downward: with him at y = 10, a tap at y = 7 is aimed at 10.25.
  float aimY = std::max(tap.y, h.y + 0.25f);
  Vector3 point{tap.x, aimY, tap.z};
  m_hero.SetLabel(m_hero.infoText, "Pulsado en " + std::to_string(Time::time()) + " | (" + std::to_string(point.x) +
                                       ", " + std::to_string(point.y) + ", " + std::to_string(point.z) + ")");
  // The offset includes any difference in z, which Shoot then drops. An offset of (3, 4, 12) has
  // length 13, so only about 1346 of the 3500 stays in the plane.
  Vector3 d = point - h;
  float len = d.magnitude();
  aim = len > 0 ? d * (3500.f / len) : Vector3{0, 3500, 0};
  return code;
}

void HeroShooting::Shoot(Vector3 aim) {
  if (!m_hero.bullet0) return;
  engine::GameObject* b =
      engine::Instantiate(m_hero.bullet0.get(), m_hero.transform().position() + Vector3{0, 0.25f, 0}, 0);
  if (auto* rb = b->GetComponent<engine::Rigidbody2D>()) {
    // The force follows the bone's own axes, which match the world's because it is created with
    // rotation 0.
    rb->AddRelativeForce({aim.x, aim.y});
    // The spin grows with the sideways push, so a bone thrown straight up gets none.
    rb->AddTorque(aim.x);
  }
}

engine::GameObject* HeroShooting::EnemyInLine(const engine::Rect& rect,
                                              const std::vector<engine::GameObject*>& enemies) const {
  engine::GameObject* best = nullptr;
  float bestDistance = 1e16f;
  float hy = m_hero.transform().position().y;
  for (engine::GameObject* e : enemies) {
    Vector3 p = e->transform().position();
    if (!rect.Contains({p.x, p.y})) continue;
    float distance = p.y - hy;
    Log("Dentro " + e->name + " -> " + std::to_string(distance));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = e;
    }
  }
  return best;
}

engine::Task HeroShooting::updateAnimShotState() {
  // Twice the shot interval, 0.5 s by default, so the pose outlasts the shortest gap between
  // shots.
  co_await engine::WaitForSeconds{2 * m_timeBetweenShots};
  m_hero.SetAnimInt("shootDirection", 0);
  m_isShooting = false;
  m_hero.SetAnimBool("isShoting", false);
}

}  // namespace zupi
