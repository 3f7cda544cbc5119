/*
 * Settles each trigger contact of an enemy as a hit on it, a fall for the hero, or both. Bullets,
 * bubbles and a protected touch all raise hitNumber, and one check at the end of the callback
 * compares it with numberOfHitsToDie and hands over to the death routine. That routine also serves
 * the stomp zone, so points and kill counts are kept in one place.
 */
#include "actors/BaseEnemy.h"

#include "actors/AttractorScaller.h"
#include "actors/BulletLogic.h"
#include "actors/PowerUpBubbleImmunity.h"
#include "audio/SoundManager.h"
#include "hero/Hero.h"
#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/ScreenShake.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void BaseEnemy::Fields(engine::FieldList& f) {
  f("numberOfHitsToDie", &BaseEnemy::numberOfHitsToDie)("isPlayerProtected", &BaseEnemy::isPlayerProtected);
}

void BaseEnemy::Start() {
  m_sm = SoundManager::OnMainCamera();
  m_spriteRenderer = m_renderer;
  if (m_spriteRenderer) m_spriteRenderer->SetEnabled(true);
  m_as = GetComponent<engine::AudioSource>();
  if (m_as) m_as->SetVolume(ProfsAndPrefs::soundFxOn ? 1.f : 0.f);
}

bool BaseEnemy::IsBlackHole() const { return gameObject()->GetComponentInChildren<AttractorScaller>(true) != nullptr; }

void BaseEnemy::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  // Already dying this frame (a stomp came first): nothing more to decide.
  if (!o || gameObject()->markedForDestroy()) return;
  if (auto* bullet = o->GetComponent<BulletLogic>()) {
    // The bullet is spent on its first enemy, whether or not the hit kills.
    hitNumber += bullet->hitPower;
    if (m_sm) m_sm->PlayEnemyDie();
    engine::Destroy(o);
  } else if (auto* hero = o->GetComponent<Hero>()) {
    if (!m_spriteRenderer || !m_spriteRenderer->isVisible()) DestroyAndMakeSmoke();
    isPlayerProtected = hero->HaveInmunity();
    for (engine::GameObject* c : o->children())
      if (auto* bubble = c->GetComponent<PowerUpBubbleImmunity>()) {
        isPlayerProtected = true;
        hitNumber += bubble->hitPower;
      }
    bool blackHole = IsBlackHole();
    if (!isPlayerProtected || blackHole) {
      engine::Debug::Log("Muere vivur Zupi! -> " + gameObject()->name);
      // An enemy with an EnemyVentilator component does not make the hero fall on touch.
      if (!gameObject()->GetComponentByName("EnemyVentilator")) {
        if (blackHole)
          hero->MakeFall(Hero::fallCause::blackHole, this);
        else
          hero->MakeFall(Hero::fallCause::enemyCollision, nullptr);
      }
    } else {
      // One past the limit, so the enemy dies whatever hits it had left: with 3 needed the count
      // becomes 4.
      hitNumber = numberOfHitsToDie + 1;
    }
  }
  if (hitNumber >= numberOfHitsToDie) DestroyAndMakeSmoke();
}

void BaseEnemy::DestroyAndMakeSmoke() {
  // Without the explosion prefab the enemy still dies and scores.
  if (engine::GameObject* smoke = engine::Resources::Load("standartEnemyExplosion"))
    engine::Instantiate(smoke, transform().position());
  engine::ScreenShake::Kick(0.8f);
  RunScore::Add(500);
  ProfsAndPrefs::numEnemyesKilledInLevel += 1;
  totalKills += 1;
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(BaseEnemy)

}  // namespace zupi
