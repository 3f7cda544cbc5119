/*
 * Takes a bubble from floating free to worn to gone. Until trigered is set it only drifts.
 * DoAction either gives its time to a bubble the hero already wears and destroys itself, or calls
 * AttachTo, which makes it a child of the hero and sets endTime for Update to watch. The
 * protection rests on that child link: BaseEnemy looks for this component among the hero's
 * children, so destroying the object ends it.
 */
#include "actors/PowerUpBubbleImmunity.h"

#include <algorithm>

#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Time;

void PowerUpBubbleImmunity::Fields(engine::FieldList& f) {
  PowerUpBase::Fields(f);
  f("inmunityTime", &PowerUpBubbleImmunity::inmunityTime)("hitPower", &PowerUpBubbleImmunity::hitPower)(
      "animator", &PowerUpBubbleImmunity::animator)("chilBubbleMosquito", &PowerUpBubbleImmunity::chilBubbleMosquito);
}

void PowerUpBubbleImmunity::Start() {
  PowerUpBase::Start();
  giveInmunity = true;
}

void PowerUpBubbleImmunity::SetAnimBool(const char* name, bool v) {
  if (animator) animator->SetBool(name, v);
}

bool PowerUpBubbleImmunity::AnimBool(const char* name) const { return animator && animator->GetBool(name); }

void PowerUpBubbleImmunity::AddInmunityTime(float t) {
  trigeredAtTime = Time::time();
  // Adds to the end, not to the current time, so what was left is kept: 3 s left plus 5 s makes 8
  // s.
  endTime += t;
}

void PowerUpBubbleImmunity::DoAction(engine::GameObject* hero) {
  SetAnimBool("isFinishing", false);
  m_ThePlayer = hero ? hero->GetComponent<Hero>() : nullptr;
  if (!hero) return;
  bool extended = false;
  for (engine::GameObject* c : hero->children())
    if (auto* worn = c->GetComponent<PowerUpBubbleImmunity>(); worn && worn != this) {
      worn->AddInmunityTime(inmunityTime);
      extended = true;
    }
  if (extended) {
    engine::Destroy(gameObject());
    return;
  }
  AttachTo(hero);
}

void PowerUpBubbleImmunity::AttachTo(engine::GameObject* hero) {
  transform().SetLocalScale({1, 1, 1});
  engine::GameObject* centre = hero->FindChild("vivurCenter");
  transform().SetPosition(centre ? centre->transform().position() : hero->transform().position());
  gameObject()->SetParent(hero, true);
  // Worn, its own trigger would join the hero's body: the shield works by
  // being there, not by touching.
  for (engine::Collider2D* c : gameObject()->GetComponents<engine::Collider2D>()) c->SetEnabled(false);
  if (m_renderer) m_renderer->transform().SetLocalPosition({0, 0, 0});
  // Worn, it draws over the hero, whatever order it had lying on a platform.
  int over = 11;
  if (auto* body = hero->GetComponent<engine::SpriteRenderer>()) over = body->sortingOrder + 1;
  // With the body at order 10, a bubble sprite at 5 rises to 11, while one at 15 stays there.
  for (engine::SpriteRenderer* r : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
    r->sortingOrder = std::max(r->sortingOrder, over);
  SetAnimBool("isShield", true);
  trigered = true;
  trigeredAtTime = Time::time();
  endTime = trigeredAtTime + inmunityTime;
}

void PowerUpBubbleImmunity::ShowMosquitoPicture(bool mosquito) {
  if (m_renderer) m_renderer->SetEnabled(!mosquito);
  if (chilBubbleMosquito)
    if (auto* r = chilBubbleMosquito->GetComponent<engine::SpriteRenderer>()) r->SetEnabled(mosquito);
}

void PowerUpBubbleImmunity::Update() {
  if (!trigered) {
    Drift();
    return;
  }
  float now = Time::time();
  if (m_ThePlayer && m_ThePlayer->IsFlyingOnMosquito()) {
    // The end moves on as fast as the clock, so a flight costs no shield time: with 3 s left
    // before it, about 3 s are left after. The early return also skips the expiry test.
    endTime += Time::deltaTime();
    ShowMosquitoPicture(true);
    return;
  }
  auto* mosquito = chilBubbleMosquito ? chilBubbleMosquito->GetComponent<engine::SpriteRenderer>() : nullptr;
  // Brings the bubble's own picture back once a flight is over; on later frames the mosquito one
  // is already off and nothing is switched.
  if (mosquito && mosquito->enabled()) ShowMosquitoPicture(false);
  // A hitPower of 1 shows the finishing look whenever the bubble is worn outside a flight, not
  // just in its last 2 s.
  if ((endTime - now < 2 && !AnimBool("isFinishing")) || hitPower == 1) SetAnimBool("isFinishing", true);
  if (endTime - now < 0) engine::Destroy(gameObject());
}

ZUPI_REGISTER(PowerUpBubbleImmunity)

}  // namespace zupi
