/*
 * Polls a list of object references against the game clock and runs one action when none is left;
 * nextCheck serves both as the start delay and as the off switch.
 */
#include "adventure/ActionWhenNull.h"

#include <algorithm>
#include <limits>

#include "adventure/BaseAdventureAction.h"
#include "platform/FieldTraits.h"
#include "platform/Time.h"

namespace zupi {

void ActionWhenNull::Fields(engine::FieldList& f) {
  f("objectsToWatch", &ActionWhenNull::objectsToWatch)("action", &ActionWhenNull::action);
}

void ActionWhenNull::Start() {
  nextCheck = engine::Time::time() + 0.5f;
  m_fired = false;
}

void ActionWhenNull::Update() {
  if (engine::Time::time() < nextCheck) return;
  bool allGone = std::all_of(objectsToWatch.begin(), objectsToWatch.end(), [](const auto& r) { return !r; });
  if (!allGone) return;
  // No game time reaches the largest float, so the early return above holds from here on.
  nextCheck = std::numeric_limits<float>::max();
  m_fired = true;
  if (action) action->DoAdventureAction();
}

ZUPI_REGISTER(ActionWhenNull)

}  // namespace zupi
