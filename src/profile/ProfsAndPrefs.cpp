/*
 * Carries out the profile's operations on its static fields and moves them between memory and the
 * store. Load fills the stored fields, then the language and the outbox, and only then calls the
 * loaded hook. The other operations work in memory until Save writes the profile and the outbox in
 * one batch. MergeServiceBalance relies on both the outbox and the balance noted at the start of
 * the run.
 */
#include "profile/ProfsAndPrefs.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/backend/Connection.h"
#include "profile/LanguageSettings.h"
#include "profile/Outbox.h"

namespace zupi {

using engine::backend::CatalogItem;
using engine::backend::ItemInstance;

engine::KeyValueStore& ProfsAndPrefs::Store() {
  // Checked first, so with an override set no running engine is needed.
  if (storeOverride) return *storeOverride;
  return engine::Engine::Current()->store();
}

void ProfsAndPrefs::UpdateMaxPoints() {
  maxPoints = std::max(maxPoints, currentPoints);
  currentPoints = 0;
}

void ProfsAndPrefs::UnblockWorldLevel(int world, int level, int stars) {
  if (world < 1 || world > 98 || level < 1 || level > 98) return;
  WorldLevelStars entry{world, level, stars};
  if (std::find(unblockedWorldLevels.begin(), unblockedWorldLevels.end(), entry) != unblockedWorldLevels.end()) return;
  bool betterStays = false;
  // Walks backwards so that an erase does not shift the indices still to visit. A level keeps its
  // best result: 3 stars replace a stored 1, while 2 stars after a 3 change nothing.
  for (size_t i = unblockedWorldLevels.size(); i-- > 0;) {
    const WorldLevelStars& e = unblockedWorldLevels[i];
    if (e.world != world || e.level != level) continue;
    if (e.stars < stars)
      unblockedWorldLevels.erase(unblockedWorldLevels.begin() + static_cast<long>(i));
    else
      betterStays = true;
  }
  if (!betterStays) unblockedWorldLevels.push_back(entry);
}

std::vector<LevelStars> ProfsAndPrefs::GetUnblockedLevelsWorld(int worldNumber) {
  std::vector<LevelStars> out;
  for (const auto& e : unblockedWorldLevels)
    if (e.world == worldNumber) out.push_back({e.level, e.stars});
  return out;
}

bool ProfsAndPrefs::IsHatBuyed(int hatIndex) { return std::find(hats.begin(), hats.end(), hatIndex) != hats.end(); }

void ProfsAndPrefs::AddItemToInventory(const ItemInstance& item) {
  if (!m_inventory) m_inventory.emplace();
  (*m_inventory)[item.ItemId] = item;
  // An item without a count of uses is a lasting one, such as a hat. The four ids below also set
  // their own counter to the uses left, replacing the old number.
  if (!item.RemainingUses) return;
  int uses = *item.RemainingUses;
  if (item.ItemId == "Burbuja")
    numItemsBubble = uses;
  else if (item.ItemId == "Huesitos")
    numItemsBones = uses;
  else if (item.ItemId == "Alubia")
    numItemsBeans = uses;
  else if (item.ItemId == "Chocolate")
    numItemsChocolat = uses;
}

void ProfsAndPrefs::AddItemToShopCatalog(const CatalogItem& item) {
  if (!m_shopCatalog) m_shopCatalog.emplace();
  (*m_shopCatalog)[item.ItemId] = item;
}

void ProfsAndPrefs::SetInventoryItem(const std::string& itemId) {
  // An id the player does not own, or an empty one, leaves the current skin as it is.
  if (HaveItemInIventory(itemId)) skinSelected = m_inventory->at(itemId);
}

bool ProfsAndPrefs::HaveItemInIventory(const std::string& itemId) {
  return !itemId.empty() && m_inventory && m_inventory->count(itemId);
}

std::optional<ItemInstance> ProfsAndPrefs::GetInventoryItem(const std::string& itemId) {
  if (!HaveItemInIventory(itemId)) return std::nullopt;
  return m_inventory->at(itemId);
}

bool ProfsAndPrefs::HaveItemInShopCatalog(const std::string& itemId) {
  return m_shopCatalog && m_shopCatalog->count(itemId);
}

std::optional<CatalogItem> ProfsAndPrefs::GetShopCatalogItem(const std::string& itemId) {
  if (!HaveItemInShopCatalog(itemId)) return std::nullopt;
  return m_shopCatalog->at(itemId);
}

bool ProfsAndPrefs::IsInternetConected() { return engine::backend::Connection::Reachable(); }

// ---- load and save ----------------------------------------------------------------

void ProfsAndPrefs::Load() {
  ReadFrom(Store());
  LanguageSettings::Apply();
  // Must come before the loaded hook: the login starts there, and a balance merged with an unread
  // outbox would lack the pending changes.
  Outbox::ReadFrom(Store());
  if (hooks.loaded) hooks.loaded();
}

void ProfsAndPrefs::Save() {
  engine::KeyValueStore& s = Store();
  engine::KeyValueStore::Batch oneTransaction(s);  // a kill mid-save keeps the old profile whole
  maxPoints = std::max(maxPoints, currentPoints);
  // The hats and companions of the last download stay known on the device.
  if (m_inventory) {
    // Rebuilt only when there is an inventory in memory; without one, the list read from the store
    // stays. Items with a count of uses are left out.
    ownedItems.clear();
    for (const auto& [itemId, item] : *m_inventory)
      if (!item.RemainingUses) ownedItems.push_back(itemId);
  }
  // Compared before WriteTo, which puts the new name in the store and would hide the difference.
  if (playerName && hooks.nameChanged && s.GetString(kPlayerNameKey) != *playerName) hooks.nameChanged();
  WriteTo(s);
  Outbox::WriteTo(s);
}

void ProfsAndPrefs::MergeServiceBalance(int64_t serviceBalance) {
  int64_t base = serviceBalance + Outbox::PendingDiamantitos();
  // Example: the service answers 150, 20 are pending, the run began at 120 and the balance is now
  // 135. base is 170 and inRun 15, so the game shows 185.
  int64_t inRun = diamantitosAtRunStart ? currentDiamantitos - *diamantitosAtRunStart : 0;
  auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  currentDiamantitos = clamp(base + inRun);
  // The start moves to the new base (170 in that example), so the run's share stays 15 and a
  // second merge does not count it twice.
  if (diamantitosAtRunStart) diamantitosAtRunStart = clamp(base);
}

std::string ProfsAndPrefs::DayKey(int month, int day) {
  char buf[16];
  // "YY" is literal text, so the key holds only month and day: 7 March gives "YY/03/07".
  std::snprintf(buf, sizeof buf, "YY/%02d/%02d", month, day);
  return buf;
}

void ProfsAndPrefs::DailyResetFor(int month, int day) {
  std::string key = DayKey(month, day);
  // Same day: the count of plays and the first-play flag stay as they are.
  if (key == lastPlayedDate) return;
  lastPlayedDate = key;
  isFirstPlayOfTheDay = true;
  numPlaysToday = 0;
}

void ProfsAndPrefs::DailyReset() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0, hence the + 1. The day changes at local midnight.
  DailyResetFor(local.tm_mon + 1, local.tm_mday);
}

void ProfsAndPrefs::ResetToStartValues() {
  ResetStored();
  Outbox::Reset();
  ClearLevelStatsData();
  // ClearLevelStatsData leaves this field alone, so it is reset here; a leftover value would make
  // MergeServiceBalance see a run in progress.
  diamantitosAtRunStart.reset();
  ResetSession();
}

}  // namespace zupi
