/*
 * The default action only logs, so a missing override shows in the log.
 */
#include "adventure/BaseAdventureAction.h"

#include "platform/Log.h"

namespace zupi {

void BaseAdventureAction::DoAdventureAction() { engine::Debug::Log("Adventure action called but not overridden"); }

ZUPI_REGISTER(BaseAdventureAction)

}  // namespace zupi
