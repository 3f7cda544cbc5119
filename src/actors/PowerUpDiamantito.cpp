/*
 * Adds the gem to two separate counters, the current balance and the count for this level, then
 * removes it; the hero argument is not looked at.
 */
#include "actors/PowerUpDiamantito.h"

#include "audio/SoundManager.h"
#include "hero/RunScore.h"
#include "platform/Engine.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void PowerUpDiamantito::Fields(engine::FieldList& f) { PowerUpBase::Fields(f); }

void PowerUpDiamantito::DoAction(engine::GameObject*) {
  ProfsAndPrefs::currentDiamantitos += 5;
  ProfsAndPrefs::numDiamonsCollectedInLevel += 5;
  if (SoundManager* sm = Sound()) sm->PlayBackSound();
  RunScore::Add(350);
  engine::Destroy(gameObject());
}

ZUPI_REGISTER(PowerUpDiamantito)

}  // namespace zupi
