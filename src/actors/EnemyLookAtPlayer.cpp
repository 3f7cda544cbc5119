/*
 * Finds the hero once, in Awake, by the "Player" tag and mirrors the sprite by comparing x
 * positions on each Update; without a hero or a renderer the sprite is left as it is.
 */
#include "actors/EnemyLookAtPlayer.h"

#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

void EnemyLookAtPlayer::Fields(engine::FieldList& f) { BaseEnemy::Fields(f); }

void EnemyLookAtPlayer::Awake() {
  BaseEnemy::Awake();
  m_spriteRenderer = m_renderer;
  if (engine::GameObject* hero = engine::FindWithTag("Player")) m_player = hero->GetComponent<Hero>();
}

void EnemyLookAtPlayer::Update() {
  if (!m_spriteRenderer || !m_player) return;
  // An equal x also mirrors.
  m_spriteRenderer->flipX = !(transform().position().x < m_player->transform().position().x);
}

ZUPI_REGISTER(EnemyLookAtPlayer)

}  // namespace zupi
