/*
 * Sends clouds across the sky as the player climbs. Update needs both a waiting time and a height
 * to have passed, then tosses a coin for whether SpawnCloud runs. SpawnCloud picks a template, a
 * starting side and the matching drift, and records the cloud's height in m_lastYPos, which holds
 * back the next try.
 */
#include "backgrounds/BkgObjectSpawner.h"

#include <string>

#include "hero/Hero.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Random;
using engine::Vector3;

void BkgObjectSpawner::Fields(engine::FieldList& f) {
  f("objectsToSpawn", &BkgObjectSpawner::objectsToSpawn)("frequency", &BkgObjectSpawner::frequency)(
      "objDir", &BkgObjectSpawner::objDir);
}

void BkgObjectSpawner::Start() {
  m_player = engine::FindWithTag("Player");
  m_playerReference = m_player ? m_player->GetComponent<Hero>() : nullptr;
  m_spawnObjects = true;
}

void BkgObjectSpawner::Update() {
  engine::Camera* cam = engine::Camera::main();
  if (!m_spawnObjects || objectsToSpawn.empty() || !m_player || !cam) return;
  float now = engine::Time::time();
  // m_lastUpdate holds the earliest time for the next try, not the time of the last one.
  if (now <= m_lastUpdate || m_player->transform().position().y <= m_lastYPos) return;
  int n = Random::RangeInclusive(0, 1);
  float a = cam->transform().position().y;
  float c = cam->ViewportToWorldPoint({0, 1, 0}).y;
  if (n == 1) SpawnCloud(a + 0.25f * c);
  m_lastUpdate = now + Random::Range(0.6f, 2.f);
  // Added after SpawnCloud has stored the cloud's height: a cloud at 51 makes the player pass 52
  // before the next try. Without a cloud the bar just rises by 1.
  m_lastYPos += 1;
}

void BkgObjectSpawner::SpawnCloud(float a) {
  engine::Camera* cam = engine::Camera::main();
  engine::GameObject* tmpl = objectsToSpawn[Random::Range(0, static_cast<int>(objectsToSpawn.size()))].get();
  if (!tmpl) return;
  auto* tr = tmpl->GetComponentInChildren<engine::SpriteRenderer>(true);
  float w = tr && tr->sprite ? tr->sprite->textureRect().width : 0;
  float screenW = static_cast<float>(engine::Screen::width());
  float r = Random::Range(0.f, 1.1f);
  // Of the 1.1 range, 0.4 goes to the left edge, 0.4 to the right edge and the remaining 0.3 to
  // the middle half of the screen.
  float sx = r < 0.4f ? 0.f : r < 0.8f ? screenW : (0.25f + 0.5f * Random::value()) * screenW;
  bool atRight = r >= 0.4f && r < 0.8f;
  // Half the picture's width moves the centre outwards, so that a cloud at an edge starts outside
  // it.
  sx += atRight ? w / 2 : -w / 2;
  auto dir = atRight ? BkgObjectScript::movementDir::left : BkgObjectScript::movementDir::right;
  float x = cam->ScreenToWorldPoint({sx, 0, 0}).x;
  engine::GameObject* cloud = engine::Instantiate(tmpl, Vector3{x, a, 0}, 0, gameObject());
  cloud->name = "Nube_" + std::to_string(a) + "_" + std::to_string(engine::Time::time());
  if (auto* sr = cloud->GetComponentInChildren<engine::SpriteRenderer>(true))
    sr->sortingOrder = Random::RangeInclusive(-24, -5);
  if (auto* b = cloud->GetComponent<BkgObjectScript>()) b->ReSet(dir, Random::Range(0.1f, 0.35f), -1);
  m_lastYPos = a;
}

ZUPI_REGISTER(BkgObjectSpawner)

}  // namespace zupi
