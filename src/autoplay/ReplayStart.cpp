#include "autoplay/ReplayStart.h"

#include <nlohmann/json.hpp>

#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

using P = ProfsAndPrefs;

struct IntField {
  const char* name;
  int* field;
};
struct BoolField {
  const char* name;
  bool* field;
};

const IntField kInts[] = {{"maxPoints", &P::maxPoints},
                          {"currentDiamantitos", &P::currentDiamantitos},
                          {"numItemsBones", &P::numItemsBones},
                          {"numItemsBeans", &P::numItemsBeans},
                          {"numItemsChocolat", &P::numItemsChocolat},
                          {"numItemsBubble", &P::numItemsBubble},
                          {"playerSpeed", &P::playerSpeed},
                          {"numPlaysToday", &P::numPlaysToday},
                          {"numEndlessPlayedInSession", &P::numEndlessPlayedInSession},
                          {"lastEndlessWorldPlayed", &P::lastEndlessWorldPlayed},
                          {"sky_BeginNightMeters", &P::sky_BeginNightMeters},
                          {"sky_EndNightMeters", &P::sky_EndNightMeters},
                          {"min_DiamantitosTimeBetween", &P::min_DiamantitosTimeBetween},
                          {"max_DiamantitosTimeBetween", &P::max_DiamantitosTimeBetween},
                          {"min_EnemiesProb", &P::min_EnemiesProb},
                          {"max_EnemiesProb", &P::max_EnemiesProb}};

const BoolField kBools[] = {{"improvedFire", &P::improvedFire},
                            {"adventureModeOn", &P::adventureModeOn},
                            {"isFirstPlayOfTheDay", &P::isFirstPlayOfTheDay},
                            {"m_canContinueByAds", &P::m_canContinueByAds}};

}  // namespace

std::string ReplayStartState() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& f : kInts) j[f.name] = *f.field;
  for (const auto& f : kBools) j[f.name] = *f.field;
  j["unblockedWorldLevels"] = StoredProfile::EncodeLevels(P::unblockedWorldLevels);
  j["hats"] = P::hats;
  j["skin"] = P::skinSelected ? nlohmann::json(P::skinSelected->ItemId) : nlohmann::json(nullptr);
  return j.dump();
}

bool ApplyReplayStartState(const std::string& text, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "its start state is not a JSON object";
    return false;
  }
  try {
    for (const auto& f : kInts) *f.field = j.at(f.name).get<int>();
    for (const auto& f : kBools) *f.field = j.at(f.name).get<bool>();
    P::unblockedWorldLevels = StoredProfile::DecodeLevels(j.at("unblockedWorldLevels").get<std::string>());
    P::hats = j.at("hats").get<std::vector<int>>();
    const auto& skin = j.at("skin");
    if (skin.is_null()) {
      P::skinSelected.reset();
    } else {
      engine::backend::ItemInstance worn;
      worn.ItemId = skin.get<std::string>();
      P::skinSelected = worn;
    }
  } catch (const nlohmann::json::exception& e) {
    error = std::string("its start state lacks a field: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace zupi
