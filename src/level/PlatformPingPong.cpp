/*
 * Moves a platform sideways a little each frame and reverses it at a limit. Update judges the
 * place the last move reached, flips the sign of speed if needed, keeps that place in prevPos and
 * steps on. An edge turn first goes back to prevPos, so the picture does not stay caught inside
 * the margin.
 */
#include "level/PlatformPingPong.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

void PlatformPingPong::Fields(engine::FieldList& f) {
  PlatformLogic::Fields(f);
  f("lineDistance", &PlatformPingPong::lineDistance)("speed", &PlatformPingPong::speed)(
      "avoidOffScreen", &PlatformPingPong::avoidOffScreen);
}

void PlatformPingPong::Start() {
  PlatformLogic::Start();
  initialPos = transform().position();
  m_spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void PlatformPingPong::Reposition(engine::Vector3 t) {
  // An edge turn in the first frame would otherwise jump back to the height of the previous
  // placement.
  prevPos = {0, t.y, t.z};
  PlatformLogic::Reposition(t);
}

void PlatformPingPong::Update() {
  engine::Camera* cam = engine::Camera::main();
  engine::Vector3 p = transform().position();
  bool turned = false;
  if (cam && avoidOffScreen && m_spriteRenderer) {
    m_onScreenPos = cam->WorldToScreenPoint(p);
    // The sprite's width in pixels: its world size passed through the
    // camera's screen conversion, as a point.
    engine::Vector3 size = m_spriteRenderer->bounds().size();
    float sizePx = cam->WorldToScreenPoint(size).x;
    float margin = 0.7f * sizePx / (2 * cam->orthographicSize);
    float w = static_cast<float>(engine::Screen::width());
    if (m_onScreenPos.x > w - margin || m_onScreenPos.x < margin) {
      transform().SetPosition(prevPos);
      speed = -speed;
      turned = true;
    }
  }
  p = transform().position();
  // The sign of speed picks the bound that counts, so a platform far outside flips once: with
  // initialPos.x 2 and lineDistance 1, x = 5 at speed 0.5 turns left and keeps going until x < 1.
  if (!turned &&
      ((speed > 0 && p.x > initialPos.x + lineDistance) || (speed <= 0 && p.x < initialPos.x - lineDistance)))
    speed = -speed;
  prevPos = p;
  transform().SetPosition({p.x + speed * engine::Time::deltaTime(), p.y, p.z});
}

ZUPI_REGISTER(PlatformPingPong)

}  // namespace zupi
