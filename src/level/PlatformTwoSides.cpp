/*
 * Flips the platform between spikes down and spikes up on a timer and kills the hero when he comes
 * down on raised spikes. Update turns the state over when its time has come and SetSpikes carries
 * it to the sprite, the trigger zone and the sound. CheckSpikeContact runs at the end of every
 * Update and again when the hero enters the platform's own trigger. Both callers share
 * m_wasTouching, so one continuous touch is judged once.
 */
#include "level/PlatformTwoSides.h"

#include <algorithm>

#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

namespace {
constexpr float kMinSpikeOverlap = 0.03f;  // world units (about 5 pixels)
}  // namespace

void PlatformTwoSides::Fields(engine::FieldList& f) {
  PlatformLogic::Fields(f);
  f("PlatformSpikes", &PlatformTwoSides::PlatformSpikes)("PlatformNoSpikes", &PlatformTwoSides::PlatformNoSpikes)(
      "spikeZone", &PlatformTwoSides::spikeZone)("spikeFxClip", &PlatformTwoSides::spikeFxClip);
}

void PlatformTwoSides::Start() {
  PlatformLogic::Start();
  m_sprRenderer = GetComponent<engine::SpriteRenderer>();
  m_changeTimeDown = 1.5f;
  m_changeTimeUp = 0.5f;
  // The first Update after this moment flips the true below to false, so the cycle opens with the
  // spikes down. Started at 10.00 with a frame at 10.02, they rest until 11.52 and then stand for
  // 0.5 s.
  m_nextChangeTime = engine::Time::time();
  m_isSpikeOn = true;
  m_audioSource = gameObject()->AddComponent<engine::AudioSource>();
}

void PlatformTwoSides::Update() {
  float now = engine::Time::time();
  if (now > m_nextChangeTime) {
    m_isSpikeOn = !m_isSpikeOn;
    SetSpikes(m_isSpikeOn);
    // Counted from now and not from the missed deadline, so a long frame delays the cycle instead
    // of causing several quick flips.
    m_nextChangeTime = now + (m_isSpikeOn ? m_changeTimeUp : m_changeTimeDown);
  }
  CheckSpikeContact(false);
}

void PlatformTwoSides::SetSpikes(bool spikes) {
  // Visibility is read only here, at the flip. IsSpikeOn can therefore be true while the picture
  // and the zone stay down.
  bool show = spikes && m_sprRenderer && m_sprRenderer->isVisible();
  if (m_sprRenderer) m_sprRenderer->sprite = show ? PlatformSpikes : PlatformNoSpikes;
  if (spikeZone) spikeZone->SetActive(show);
  if (show && ProfsAndPrefs::soundFxOn && m_audioSource && spikeFxClip) m_audioSource->PlayOneShot(spikeFxClip);
}

void PlatformTwoSides::OnTriggerEnter2D(engine::Collider2D* other) {
  if (other && m_playerScript && other->gameObject() == m_playerScript->gameObject()) CheckSpikeContact(true);
  PlatformLogic::OnTriggerEnter2D(other);
}

void PlatformTwoSides::CheckSpikeContact(bool landing) {
  Hero* hero = m_playerScript.get();
  auto* zone = spikeZone && spikeZone->activeInHierarchy() ? spikeZone->GetComponent<engine::Collider2D>() : nullptr;
  auto* body = hero ? hero->GetComponent<engine::BoxCollider2D>() : nullptr;
  if (!zone || !body || !body->enabled()) {
    // Forgetting the touch here lets the next raising of the spikes count as a new contact.
    m_wasTouching = false;
    return;
  }
  bool touching = zone->IsTouching(body);
  if (landing && !touching) {
    // Over the points by a few pixels at least: bounds carry the physics
    // skin, and a foot on the bare end of the platform is no spike contact.
    engine::Bounds z = zone->bounds(), b = body->bounds();
    // Width shared by the two boxes, negative when they are apart. A hero from 1.00 to 1.50 over a
    // zone from 1.45 to 2.45 shares 0.05 and counts; with the zone starting at 1.48 he shares 0.02
    // and does not.
    touching = std::min(b.max().x, z.max().x) - std::max(b.min().x, z.min().x) > kMinSpikeOverlap;
  }
  bool began = touching && !m_wasTouching;
  // Stored before the checks below, so a touch they turn down is not judged again until it has
  // ended.
  m_wasTouching = touching;
  if (!began) return;
  // Contacts come after the step and before any bounce of this step, so the
  // body's speed is still the fall speed here.
  auto* rb = hero->GetComponent<engine::Rigidbody2D>();
  if (!rb || rb->velocity().y >= 0 || hero->transform().position().y <= transform().position().y) return;
  for (engine::GameObject* c : hero->gameObject()->children())
    if (c->GetComponentByName("PowerUpBubbleImmunity")) return;
  if (gameObject()->GetComponentByName("EnemyVentilator")) return;
  engine::Debug::Log("Pinchos! -> " + gameObject()->name);
  hero->MakeFall(Hero::fallCause::enemyCollision, nullptr);
}

ZUPI_REGISTER(PlatformTwoSides)

}  // namespace zupi
