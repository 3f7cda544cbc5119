/*
 * Loads the title's JSON files into one GameData and checks them against each other, so that a bad
 * reference stops the load instead of surfacing in a request. Each loader reads one file and adds
 * to the same object. The catalog has to be filled before loot boxes, placements and achievements,
 * because their item ids are looked up in it. Faults leave as std::runtime_error, JSON access
 * errors included.
 */
#include "GameData.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Text.h"

namespace zupi::backend {
namespace {

using nlohmann::json;

json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions turned off a syntax error gives a discarded value, which lets the message
  // below name the file.
  json j = json::parse(ss.str(), nullptr, false);
  if (j.is_discarded()) throw std::runtime_error(path + ": not valid JSON");
  return j;
}

std::vector<std::pair<std::string, std::int64_t>> ReadCounts(const json& list) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const auto& e : list) {
    // An entry without a count means one item, while a missing itemId throws. Order and repeated
    // ids are kept as listed.
    out.emplace_back(e.at("itemId").get<std::string>(), e.value("count", std::int64_t{1}));
  }
  return out;
}

// Only the id and the class are required; other absent fields take the defaults given here. A
// field that is present with the wrong type still throws.
CatalogItem ReadCatalogItem(const json& j) {
  CatalogItem item;
  item.itemId = j.at("itemId").get<std::string>();
  item.itemClass = j.at("itemClass").get<std::string>();
  item.displayName = j.value("displayName", "");
  item.description = j.value("description", "");
  item.tags = j.value("tags", std::vector<std::string>{});
  item.customData = j.value("customData", json::object());
  item.prices = j.value("prices", std::map<std::string, std::int64_t>{});
  // Left unset when absent, so that "not given" stays distinct from any number.
  if (j.contains("usesPerGrant")) item.usesPerGrant = j.at("usesPerGrant").get<std::int64_t>();
  if (j.contains("bundle")) item.bundle = ReadCounts(j.at("bundle"));
  item.stackable = j.value("stackable", false);
  if (!IsIdentifier(item.itemId, 64) || !IsIdentifier(item.itemClass, 64)) {
    throw std::runtime_error("catalog item with a malformed id or class: " + item.itemId);
  }
  for (const auto& [code, price] : item.prices) {
    // A price of 0 is accepted.
    if (price < 0) throw std::runtime_error("negative price for " + item.itemId + " in " + code);
  }
  return item;
}

void LoadTitleData(GameData& data, const std::string& dir) {
  json j = ReadJsonFile(dir + "/title_data.json");
  for (auto it = j.begin(); it != j.end(); ++it) {
    // A string is stored without its JSON quotes, anything else as JSON text: "abc" is kept as
    // abc, and an object as its dump.
    data.titleData[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
  }
  const json& init = j.at("InitialUserData");
  data.tuning.initialDiamantitos = init.value("initialDiamantitos", std::int64_t{0});
  data.tuning.minDiamantitosTimeBetween = init.value("min_DiamantitosTimeBetween", std::int64_t{10});
  // A zero or negative interval in the file falls back to the same 10 that stands in for a missing
  // one.
  if (data.tuning.minDiamantitosTimeBetween <= 0) data.tuning.minDiamantitosTimeBetween = 10;
  data.tuning.adsFirstDayDead = init.value("ads_FirstDayDead", false);
  data.tuning.adsAfter5Plays = init.value("ads_After5Plays", false);
  data.tuning.adsAdventure = init.value("ads_Adventure", false);
}

void LoadCatalog(GameData& data, const std::string& dir) {
  json j = ReadJsonFile(dir + "/catalog.json");
  for (const auto& e : j.at("items")) data.catalog.push_back(ReadCatalogItem(e));
  // Bundles are checked in a second pass, once the whole catalog is in, so a bundle may hold an
  // item listed after it.
  for (const auto& item : data.catalog) {
    for (const auto& [id, count] : item.bundle) {
      if (!data.FindItem(id) || count <= 0) {
        throw std::runtime_error("bundle " + item.itemId + " holds unknown item " + id);
      }
    }
  }
}

void LoadLootBoxes(GameData& data, const std::string& dir) {
  json j = ReadJsonFile(dir + "/loot_boxes.json");
  for (auto it = j.begin(); it != j.end(); ++it) {
    LootBox box;
    // The text is kept untouched beside the parsed entries because it is itself the answer sent to
    // the game.
    box.text = it->get<std::string>();
    box.entries = ParseLootBoxText(box.text);
    if (box.entries.empty()) throw std::runtime_error("loot box " + it.key() + " is empty");
    for (const auto& e : box.entries) {
      if (!data.FindItem(e.itemId)) {
        throw std::runtime_error("loot box " + it.key() + " holds unknown item " + e.itemId);
      }
    }
    data.lootBoxes[it.key()] = std::move(box);
  }
}

void LoadPlacements(GameData& data, const std::string& dir) {
  json j = ReadJsonFile(dir + "/ad_placements.json");
  for (const auto& e : j.at("placements")) {
    AdPlacement p;
    p.appId = e.at("appId").get<std::string>();
    p.placementName = e.at("placementName").get<std::string>();
    p.placementId = e.at("placementId").get<std::string>();
    p.rewardId = e.at("rewardId").get<std::string>();
    p.rewardName = e.value("rewardName", "");
    p.rewardDescription = e.value("rewardDescription", "");
    p.rewardNameEnglish = e.value("rewardNameEnglish", "");
    p.rewardDescriptionEnglish = e.value("rewardDescriptionEnglish", "");
    p.rewardAssetUrl = e.value("rewardAsset", "");
    p.viewsPerDay = e.value("viewsPerDay", std::int64_t{0});
    if (e.contains("grants")) {
      const json& g = e.at("grants");
      p.grantCurrencies = g.value("currencies", std::map<std::string, std::int64_t>{});
      if (g.contains("items")) p.grantItems = ReadCounts(g.at("items"));
    }
    // Runs for every placement; without a "grants" part the list is empty and nothing is checked.
    for (const auto& [id, count] : p.grantItems) {
      if (!data.FindItem(id)) throw std::runtime_error("placement grants unknown item " + id);
    }
    data.placements.push_back(std::move(p));
  }
}

void LoadLogros(GameData& data, const std::string& dir) {
  json j = ReadJsonFile(dir + "/logros.json");
  for (const auto& e : j.at("logros")) {
    LogroRule r;
    r.id = e.at("id").get<std::string>();
    r.measure = e.at("measure").get<std::string>();
    r.target = e.at("target").get<std::int64_t>();
    if (e.contains("reward")) {
      r.rewardDiamantitos = e.at("reward").value("diamantitos", std::int64_t{0});
      r.rewardItem = e.at("reward").value("item", "");
    }
    // FindLogro sees only the rules added so far, so a repeated id is caught at its second
    // appearance.
    if (!IsIdentifier(r.id, 64) || data.FindLogro(r.id))
      throw std::runtime_error("logro with a bad or repeated id: " + r.id);
    if (r.target <= 0) throw std::runtime_error("logro " + r.id + " has no target");
    // A reward has to rest on something the service can verify, so one on a measure that only the
    // game sees stops the load.
    if (r.HasReward() && !r.ServiceChecks()) {
      throw std::runtime_error("logro " + r.id + " rewards a measure the service cannot check");
    }
    if (!r.rewardItem.empty() && !data.FindItem(r.rewardItem)) {
      throw std::runtime_error("logro " + r.id + " rewards unknown item " + r.rewardItem);
    }
    data.logros.push_back(std::move(r));
  }
}

std::string TrimChars(const std::string& s, const std::string& chars) {
  std::size_t b = s.find_first_not_of(chars);
  // A string made only of these characters, or an empty one, has no first position to cut from;
  // past this point both ends exist.
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(chars);
  return s.substr(b, e - b + 1);
}

}  // namespace

bool CatalogItem::IsLootBox() const {
  for (const auto& t : tags) {
    if (t == "lootbox") return true;
  }
  return false;
}

// Gives the first match, or nullptr for an unknown id. The pointer leads into the catalog vector,
// so adding items afterwards can leave it dangling.
const CatalogItem* GameData::FindItem(const std::string& itemId) const {
  for (const auto& item : catalog) {
    if (item.itemId == itemId) return &item;
  }
  return nullptr;
}

bool LogroRule::ServiceChecks() const {
  // Adding a measure here also allows rewards on it, so the service must be able to count it
  // first.
  return measure == "runs" || measure == "kills" || measure == "height" || measure == "hats";
}

const LogroRule* GameData::FindLogro(const std::string& id) const {
  for (const auto& r : logros) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

std::vector<LootBoxEntry> ParseLootBoxText(const std::string& text) {
  std::vector<LootBoxEntry> out;
  std::size_t first = text.find('[');
  std::size_t last = text.rfind(']');
  if (first == std::string::npos || last == std::string::npos || last < first) return out;
  std::string list = text.substr(first, last - first + 1);
  std::stringstream pieces(list);
  std::string piece;
  // For "[[a1,10];[b2,5]]" the pieces are "[[a1,10]" and "[b2,5]]". Cutting one character off each
  // end leaves "[a1,10" and "b2,5]", and trimming removes the outer brackets still there, giving
  // a1 with 10 and b2 with 5.
  while (std::getline(pieces, piece, ';')) {
    if (piece.size() < 2) continue;
    std::string inner = piece.substr(1, piece.size() - 2);
    std::size_t comma = inner.find(',');
    LootBoxEntry e;
    // Without a comma the whole piece is the id and the weight stays 0.
    e.itemId = TrimChars(inner.substr(0, comma), "[ ]'");
    if (comma != std::string::npos) {
      std::string w = TrimChars(inner.substr(comma + 1), "[ ]'");
      try {
        std::size_t used = 0;
        e.weight = std::stoll(w, &used);
        // stoll stops at the first character that is no digit, so "5x" would pass as 5; comparing
        // the length used turns it into 0.
        if (used != w.size()) e.weight = 0;
      } catch (...) {
        // stoll throws on empty text and on a number too large for the type.
        e.weight = 0;
      }
    }
    out.push_back(e);
  }
  return out;
}

GameData LoadGameData(const std::string& dir) {
  GameData data;
  try {
    LoadTitleData(data, dir);
    LoadCatalog(data, dir);
    LoadLootBoxes(data, dir);
    LoadPlacements(data, dir);
    LoadLogros(data, dir);
  } catch (const json::exception& e) {
    // JSON exceptions are not runtime_errors, so they are turned into the type that LoadGameData
    // promises, with the folder named.
    throw std::runtime_error("data folder " + dir + ": " + e.what());
  }
  return data;
}

}  // namespace zupi::backend
