/*
 * Places islands at the top left corner of the view as the camera climbs. Update waits until that
 * corner is more than m_distanceRandomized above m_lastYPos, then draws a new gap, picks a
 * template and hands the copy to BkgObjectScript::ReSet. The copies are children of this object,
 * and their number is what limits spawning.
 */
#include "backgrounds/BkgFloatingLandSpawner.h"

#include <string>

#include "backgrounds/BkgObjectScript.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Random;

void BkgFloatingLandSpawner::Fields(engine::FieldList& f) {
  f("landsToSpawn", &BkgFloatingLandSpawner::landsToSpawn)("distance", &BkgFloatingLandSpawner::distance);
}

void BkgFloatingLandSpawner::Start() {
  m_cam = engine::Camera::main();
  // Within 15% of distance: a distance of 4 gives gaps from 3.4 to 4.6.
  m_distanceRandomized = Random::Range(0.85f, 1.15f) * distance;
  m_BranchGap = 0;
  m_lastChosedIndex = -1;
  m_dontDrawMore = false;
}

int BkgFloatingLandSpawner::ChooseIndex(int drawn, int last, int count) {
  // With three templates, a repeated 2 becomes (2 + 1) % 3 = 0. The starting value of -1 matches
  // no draw.
  if (drawn == last && count > 2) return (drawn + 1) % count;
  return drawn;
}

void BkgFloatingLandSpawner::Update() {
  if (landsToSpawn.empty() || m_dontDrawMore || !m_cam || gameObject()->children().size() > 2) return;
  engine::Vector3 p = m_cam->ViewportToWorldPoint({0, 1, 1});
  if (p.y <= m_distanceRandomized + m_lastYPos) return;
  m_distanceRandomized = Random::Range(0.85f, 1.15f) * distance;
  m_lastYPos = p.y + m_BranchGap;
  int count = static_cast<int>(landsToSpawn.size());
  int index = ChooseIndex(Random::Range(0, count), m_lastChosedIndex, count);
  m_lastChosedIndex = index;
  engine::GameObject* tmpl = landsToSpawn[index].get();
  // The height has already been recorded, so an empty slot costs one gap instead of being retried
  // every frame.
  if (!tmpl) return;
  engine::GameObject* land = engine::Instantiate(tmpl, p, 0, gameObject());
  land->name = "Land_" + std::to_string(p.y) + "_" + std::to_string(engine::Time::time());
  if (auto* b = land->GetComponent<BkgObjectScript>())
    b->ReSet(BkgObjectScript::movementDir::none, 0.05f * Random::value(), -1);
  if (auto* sr = land->GetComponentInChildren<engine::SpriteRenderer>(true)) sr->sortingOrder = 1;
}

ZUPI_REGISTER(BkgFloatingLandSpawner)

}  // namespace zupi
