/*
 * Turns the hero's entry into a trigger into a burst of copies made from randomly picked
 * templates. OnTriggerEnter2D checks who entered, releases the balloons, disarms the trigger and
 * halts the hero, all in one call. The copies start on one horizontal line at random x and rise by
 * themselves.
 */
#include "adventure/BallonsGenerator.h"

#include "adventure/BallonsEndLevel.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "run/AcelerometerInput.h"

namespace zupi {

void BallonsGenerator::Fields(engine::FieldList& f) { f("ballons", &BallonsGenerator::ballons); }

void BallonsGenerator::OnTriggerEnter2D(engine::Collider2D* other) {
  engine::GameObject* o = other ? other->gameObject() : nullptr;
  // Only the hero sets it off: a bone thrown up through the finish must
  // neither use up the balloons nor stop him in mid-jump.
  if (!o || !o->GetComponent<AcelerometerInput>()) return;
  ReleaseBalloons();
  // The disabled box is what makes the release happen once; ReleaseBalloons itself keeps no record
  // and would release again if called directly.
  if (auto* box = GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
  if (engine::GameObject* hero = engine::FindWithTag("Player"))
    if (auto* rb = hero->GetComponent<engine::Rigidbody2D>()) rb->SetVelocity({0, 0});
}

void BallonsGenerator::ReleaseBalloons() {
  if (ballons.empty()) return;
  float y = transform().position().y - 4.5f;
  for (int i = 0; i < kBalloons; ++i) {
    BallonsEndLevel* tmpl = ballons[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ballons.size())))];
    // An unset template uses up its turn, so fewer than kBalloons may appear.
    if (!tmpl) continue;
    engine::GameObject* copy = engine::Instantiate(tmpl->gameObject());
    if (auto* b = copy->GetComponent<BallonsEndLevel>()) b->SetStarPosition({engine::Random::Range(-1.8f, 1.8f), y, 0});
  }
}

ZUPI_REGISTER(BallonsGenerator)

}  // namespace zupi
