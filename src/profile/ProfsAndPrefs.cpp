#include "profile/ProfsAndPrefs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "online/Backend.h"
#include "online/BackendInventory.h"
#include "online/BackendLogin.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"

namespace zupi {
namespace {

bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

using engine::backend::CatalogItem;
using engine::backend::ItemInstance;

engine::KeyValueStore& ProfsAndPrefs::Store() {
  if (storeOverride) return *storeOverride;
  return engine::Engine::Current()->store();
}

void ProfsAndPrefs::UpdateMaxPoints() {
  maxPoints = std::max(maxPoints, currentPoints);
  currentPoints = 0;
}

void ProfsAndPrefs::ClearLevelStatsData() {
  pointsInLevel = 0;
  timeInLevel = 0;
  humanTimeInLevel.clear();
  maxHeightInLevel = 0;
  humanMaxHeightInLevel.clear();
  numItemsCollectedInLevel = 0;
  numEnemyesKilledInLevel = 0;
  numDiamonsCollectedInLevel = 0;
}

void ProfsAndPrefs::UnblockWorldLevel(int world, int level, int stars) {
  if (world < 1 || world > 98 || level < 1 || level > 98) return;
  WorldLevelStars entry{world, level, stars};
  if (std::find(unblockedWorldLevels.begin(), unblockedWorldLevels.end(), entry) != unblockedWorldLevels.end()) return;
  bool betterStays = false;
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

// ---- backend mirror ---------------------------------------------------------------

void ProfsAndPrefs::DownloadPlayerInventoryAsync() {
  if (!m_isLoginOk) return;
  engine::backend::Client* c = Backend::Client();
  if (!c) return;
  c->ReadInventory([](const engine::backend::Answer& a) {
    if (!a.ok) {
      engine::Debug::Log("Inventory error" + Backend::ErrorReport(a));
      return;
    }
    engine::backend::InventoryAnswer inv = engine::backend::InventoryFromJson(a.data);
    m_inventory.reset();
    for (const auto& b : inv.balances)
      if (b.code == "DI") currentDiamantitos = static_cast<int>(std::clamp<int64_t>(b.amount, INT32_MIN, INT32_MAX));
    for (const ItemInstance& item : inv.items) AddItemToInventory(item);
  });
}

void ProfsAndPrefs::UpdateDiamantitosToValue(int diamantitosValue) {
  if (!m_isLoginOk) return;
  Backend::ExecuteCloudScript(
      "UpdateDiamantitosToValue", {{"inputValue", diamantitosValue}},
      [](const nlohmann::json& r) {
        if (auto e = r.find("error"); e != r.end() && !e->is_null()) {
          engine::Debug::Log("Update diamantitos kO: " + e->dump());
          return;
        }
        DownloadPlayerInventoryAsync();
        engine::Debug::Log("Update diamantitos Ok");
        engine::Debug::Log(r.value("result", nlohmann::json()).dump());
      },
      [](const std::string&) { engine::Debug::Log("Update diamantitos kO"); });
}

void ProfsAndPrefs::UpdatePowerUpsAfterPlayGame() {
  if (!m_isLoginOk) return;
  const std::pair<const char*, int> spent[] = {{"Alubia", numItemsBeans},
                                               {"Burbuja", numItemsBubble},
                                               {"Chocolate", numItemsChocolat},
                                               {"Huesitos", numItemsBones}};
  for (const auto& [itemId, local] : spent) {
    std::optional<ItemInstance> item = GetInventoryItem(itemId);
    if (!item || !item->RemainingUses || local >= *item->RemainingUses) continue;
    BackendInventory::ConsumeItem(item, *item->RemainingUses - local);
  }
}

// ---- encodings ----------------------------------------------------------------

std::string ProfsAndPrefs::EncodeLevels(const std::vector<WorldLevelStars>& levels) {
  std::string out;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (i) out += ";";
    out +=
        std::to_string(levels[i].world) + "," + std::to_string(levels[i].level) + "," + std::to_string(levels[i].stars);
  }
  return out;
}

std::vector<WorldLevelStars> ProfsAndPrefs::DecodeLevels(const std::string& text) {
  std::vector<WorldLevelStars> out;
  if (text.empty()) return out;
  for (const std::string& piece : Split(text, ';')) {
    std::vector<std::string> f = Split(piece, ',');
    if (f.size() < 3) continue;
    WorldLevelStars e;
    if (!ParseInt(f[0], e.world) || !ParseInt(f[1], e.level) || !ParseInt(f[2], e.stars)) continue;
    out.push_back(e);
  }
  return out;
}

std::vector<int> ProfsAndPrefs::DecodeHats(const std::string& text) {
  std::vector<int> out;
  if (text.size() <= 1) return out;
  for (const std::string& piece : Split(text, ';')) {
    int v;
    if (ParseInt(piece, v)) out.push_back(v);
  }
  return out;
}

// ---- load and save ----------------------------------------------------------------

void ProfsAndPrefs::Load() {
  engine::KeyValueStore& s = Store();
  isFirstPlayOfTheDay = s.GetInt("isFirstPlayOfTheDay") != 0;
  numPlaysToday = static_cast<int>(s.GetInt("numPlaysToday"));
  if (!m_isLoginOk && !attemptingToLogin) {
    m_backendLogin = std::make_shared<BackendLogin>();
    attemptingToLogin = true;
    m_backendLogin->Login();
  }
  maxPoints = static_cast<int>(s.GetInt("maxPoints"));
  currentPoints = static_cast<int>(s.GetInt("currentPoints"));
  musicOn = s.GetInt("musicOn") != 0;
  soundFxOn = s.GetInt("soundFxOn") != 0;
  improvedFire = s.GetInt("improvedFire") != 0;
  playerSpeed = static_cast<int>(s.GetInt("playerSpeed"));
  adventureModeOn = s.GetInt("adventureModeOn") != 0;
  playerName = s.GetString("playerName");
  currentDiamantitos = static_cast<int>(s.GetInt("currentDiamantitos"));
  numItemsBones = static_cast<int>(s.GetInt("numItemsBones"));
  numItemsBeans = static_cast<int>(s.GetInt("numItemsBeans"));
  numItemsChocolat = static_cast<int>(s.GetInt("numItemsChocolat"));
  numItemsBubble = static_cast<int>(s.GetInt("numItemsBubble"));
  unblockedWorldLevels = DecodeLevels(s.GetString("unblockedWorldLevels"));
  hats = DecodeHats(s.GetString("Hats"));
  dateTimeFirstRunVersion = s.GetInt("dateTimeFirstRunVersion");
}

void ProfsAndPrefs::Save() {
  engine::KeyValueStore& s = Store();
  engine::KeyValueStore::Batch oneTransaction(s);  // a kill mid-save keeps the old profile whole
  s.SetInt("isFirstPlayOfTheDay", isFirstPlayOfTheDay ? 1 : 0);
  s.SetInt("numPlaysToday", numPlaysToday);
  maxPoints = std::max(maxPoints, currentPoints);
  s.SetInt("maxPoints", maxPoints);
  s.SetInt("currentPoints", currentPoints);
  s.SetInt("musicOn", musicOn ? 1 : 0);
  s.SetInt("soundFxOn", soundFxOn ? 1 : 0);
  s.SetInt("improvedFire", improvedFire ? 1 : 0);
  s.SetInt("playerSpeed", playerSpeed);
  s.SetInt("adventureModeOn", adventureModeOn ? 1 : 0);
  if (playerName) {
    if (m_isLoginOk && s.GetString("playerName") != *playerName) {
      auto login = std::make_shared<BackendLogin>();
      login->SubmitName();
    }
    s.SetString("playerName", *playerName);
  }
  s.SetInt("currentDiamantitos", currentDiamantitos);
  s.SetInt("numItemsBones", numItemsBones);
  s.SetInt("numItemsBeans", numItemsBeans);
  s.SetInt("numItemsChocolat", numItemsChocolat);
  s.SetInt("numItemsBubble", numItemsBubble);
  s.SetString("unblockedWorldLevels", EncodeLevels(unblockedWorldLevels));
  s.SetInt("dateTimeFirstRunVersion", dateTimeFirstRunVersion);
}

std::string ProfsAndPrefs::DayKey(int month, int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "YY/%02d/%02d", month, day);
  return buf;
}

void ProfsAndPrefs::DailyResetFor(int month, int day) {
  std::string key = DayKey(month, day);
  if (key == lastPlayedDate) return;
  lastPlayedDate = key;
  isFirstPlayOfTheDay = true;
  numPlaysToday = 0;
}

void ProfsAndPrefs::DailyReset() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DailyResetFor(local.tm_mon + 1, local.tm_mday);
}

void ProfsAndPrefs::ResetToStartValues() {
  isFirstPlayOfTheDay = false;
  numPlaysToday = maxPoints = currentPoints = 0;
  musicOn = soundFxOn = improvedFire = adventureModeOn = false;
  playerSpeed = 0;
  playerName.reset();
  currentDiamantitos = numItemsBones = numItemsBeans = numItemsChocolat = numItemsBubble = 0;
  unblockedWorldLevels.clear();
  hats.clear();
  dateTimeFirstRunVersion = 0;
  ClearLevelStatsData();
  m_isLoginOk = attemptingToLogin = false;
  m_backendLogin.reset();
  LoginBackendId.clear();
  playerId.reset();
  lastPlayedDate.clear();
  numEndlessPlayedInSession = lastEndlessWorldPlayed = 0;
  m_canContinueByAds = false;
  adUnitId.reset();
  androidAdUnitId = ZUPI_ADS_REWARDED_ANDROID;
  iOsAdUnitId = ZUPI_ADS_REWARDED_IOS;
  pfDailyRewardPlacementId.clear();
  pfDailyRewardId.clear();
  sky_BeginNightMeters = sky_EndNightMeters = 0;
  min_DiamantitosTimeBetween = max_DiamantitosTimeBetween = 0;
  min_EnemiesProb = max_EnemiesProb = 0;
  m_inventory.reset();
  m_shopCatalog.reset();
  skinSelected.reset();
}

}  // namespace zupi
