/*
 * Grows bursts of branches at the top corners of the view as the camera climbs. Update decides
 * when a burst is due and how long it gets, PickIndex chooses a template, and MakeBranch places
 * and mirrors the copy and passes it to BkgObjectScript. m_lastBrachIndex carries over from one
 * burst to the next.
 */
#include "backgrounds/BkgForestBranch.h"

#include <string>

#include "backgrounds/BkgObjectScript.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Random;

void BkgForestBranch::Fields(engine::FieldList& f) {
  f("objectsToSpawn", &BkgForestBranch::objectsToSpawn)("distance", &BkgForestBranch::distance);
}

void BkgForestBranch::Start() {
  m_cam = engine::Camera::main();
  m_isLeft = false;
  m_distanceRandomized = distance;
  m_BranchGap = 0;
  m_lastBrachIndex = -1;
}

int BkgForestBranch::PickIndex() const {
  int count = static_cast<int>(objectsToSpawn.size());
  // Redraws until the template differs from the last one. Only one index is ruled out, so with
  // four or more the loop soon ends.
  int index = Random::Range(0, count);
  while (index == m_lastBrachIndex && count > 3) index = Random::Range(0, count);
  return index;
}

void BkgForestBranch::MakeBranch(int index, engine::Vector3 at, bool left) {
  engine::GameObject* tmpl = objectsToSpawn[index].get();
  if (!tmpl) return;
  engine::GameObject* b = engine::Instantiate(tmpl, at, 0, gameObject());
  b->name = (left ? "RamaR_" : "RamaL_") + std::to_string(at.y) + "_" + std::to_string(engine::Time::time());
  if (auto* sr = b->GetComponentInChildren<engine::SpriteRenderer>(true)) {
    sr->sortingOrder = 2;
    if (!left) sr->flipX = !sr->flipX;  // the pictures grow in from the left edge
  }
  if (auto* s = b->GetComponent<BkgObjectScript>()) {
    s->ReSet(BkgObjectScript::movementDir::none, Random::Range(0.1f, 0.35f), -1);
    // Has to follow ReSet, which draws a random depth of its own.
    s->SetDepth(0.6f);
  }
}

void BkgForestBranch::Update() {
  if (objectsToSpawn.empty() || !m_cam) return;
  engine::Vector3 l = m_cam->ViewportToWorldPoint({0, 1, 1});
  engine::Vector3 r = m_cam->ViewportToWorldPoint({1, 1, 1});
  m_BranchGap = 0;
  // Drawn every frame, even when no burst is due, so moving it below the height test would shift
  // the shared random sequence.
  m_isLeft = Random::value() > 0.5f;
  if (l.y <= m_distanceRandomized + m_lastYPos) return;
  m_distanceRandomized = Random::Range(0.4f, 1.45f) * distance;
  m_lastYPos = l.y;
  int index = 0;
  for (int i = 0;;) {
    index = PickIndex();
    MakeBranch(index, m_isLeft ? l : r, m_isLeft);
    i += 1;
    // Goes on after the first branch about 67% of the time, after the second 34% and after the
    // third under 2%; 3.05 can never exceed 4, so four is the limit.
    if (!(3.05f * Random::value() > static_cast<float>(i))) break;
    m_BranchGap = Random::Range(0.07f, 0.2f) * distance;
    m_lastBrachIndex = index;
    m_isLeft = !m_isLeft;
    m_lastYPos = l.y + m_BranchGap;
  }
  m_lastBrachIndex = index;
}

ZUPI_REGISTER(BkgForestBranch)

}  // namespace zupi
