/*
 * Copies the profile's balance, items, best score and name into the account record that the login
 * offers to the connection.
 */
#include "online/LocalAccountRecord.h"

#include "platform/SystemInfo.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using P = ProfsAndPrefs;

std::optional<zupi::backend::LocalAccount> LocalAccountRecord::FromProfile() {
  if (P::dateTimeFirstRunVersion == 0) return std::nullopt;
  zupi::backend::LocalAccount account;
  account.deviceId = engine::SystemInfo::deviceUniqueIdentifier();
  account.diamantitos = P::currentDiamantitos;
  const std::pair<const char*, int> powerUps[] = {{"Alubia", P::numItemsBeans},
                                                  {"Burbuja", P::numItemsBubble},
                                                  {"Chocolate", P::numItemsChocolat},
                                                  {"Huesitos", P::numItemsBones}};
  // Power-ups carry their counts, and one at zero is left out rather than listed as 0.
  for (const auto& [itemId, count] : powerUps)
    if (count > 0) account.items[itemId] = count;
  // Owned items are entered as a single piece each, by assignment, so a repeated id still counts
  // 1.
  for (const std::string& itemId : P::ownedItems) account.items[itemId] = 1;
  account.bestScore = P::maxPoints;
  account.displayName = P::playerName.value_or("");
  return account;
}

}  // namespace zupi
