/*
 * Stores the raw title data record and reads it back, with the shipped file as fallback.
 */
#include "online/TitleDataCache.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"
#include "platform/Scene.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

void TitleDataCache::Remember(const std::string& rawRecord) { ProfsAndPrefs::Store().SetString(kStoreKey, rawRecord); }

std::string TitleDataCache::Recall() {
  std::string kept = ProfsAndPrefs::Store().GetString(kStoreKey);
  // An empty stored record counts as none.
  return kept.empty() ? Shipped() : kept;
}

std::string TitleDataCache::Shipped() {
  std::ifstream in(engine::Assets::Path("data/backend/title_data.json"));
  // Parsing without exceptions turns a missing or malformed file into a non-object, caught below.
  nlohmann::json all = nlohmann::json::parse(in, nullptr, false);
  if (!all.is_object()) return "";
  auto record = all.find("InitialUserData");
  if (record == all.end()) return "";
  // Dumping a string would add quotes and escapes.
  return record->is_string() ? record->get<std::string>() : record->dump();
}

}  // namespace zupi
