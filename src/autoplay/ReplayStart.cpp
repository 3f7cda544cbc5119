/*
 * Writes the profile values that shape a run to JSON and puts them back before a replay plays.
 * ReplayStartState gives the profile alone; RunStartState adds a "session" object with what
 * earlier play left in static state. ApplyReplayStartState reads either form, handing the session
 * part to ResumeSession when it is there. The values live in statics across several classes, so
 * writing and reading must stay matched key for key.
 */
#include "autoplay/ReplayStart.h"

#include <nlohmann/json.hpp>

#include "ads/RewardedAdsModule.h"
#include "autoplay/RunOutcome.h"
#include "level/PlatformLogic.h"
#include "profile/DailyRun.h"
#include "profile/LanguageSettings.h"
#include "profile/MotionSettings.h"
#include "profile/ProfsAndPrefs.h"
#include "run/AcelerometerInput.h"
#include "run/RecordRibbon.h"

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

// Both ProfileNow and ApplyReplayStartState walk these tables, so one row adds a value to writing
// and reading alike. Each row holds the address of the static, so its value is read at the time of
// the call. The names are the JSON keys: after a row is added or renamed, start states without
// that key are refused.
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
                            {"m_canContinueByAds", &P::m_canContinueByAds},
                            // Music and effects draw from the random sequence as they play.
                            {"musicOn", &P::musicOn},
                            {"soundFxOn", &P::soundFxOn}};

// Each key here is read by ResumeSession with at(), which throws if it is absent, so the two
// functions must change together. Unlike the tables, nothing ties them to each other.
nlohmann::json SessionNow() {
  return {{"currentPoints", P::currentPoints},
          {"isLoginOk", P::m_isLoginOk},
          {"lastPlayedDate", P::lastPlayedDate},
          {"poppedUpThisSession", RewardedAdsModule::poppedUpThisSession},
          {"bestAtRunStart", RecordRibbon::BestAtRunStart()},
          {"deathLog", AcelerometerInput::deathLog},
          {"totalShots", AcelerometerInput::totalShots},
          {"totalLandings", PlatformLogic::totalLandings},
          {"totalReturnedToPool", PlatformLogic::totalReturnedToPool},
          {"daily", DailyRun::State()},
          {"reducedMotion", MotionSettings::ReducedMotion()},
          // Texts of the other language are of other widths, and a tap near a button's edge may land elsewhere.
          {"language", engine::Texts::Code(engine::Texts::language())},
          {"watcher", RunWatcherState()}};
}

// Throws a JSON exception on a missing key or a wrong type; ApplyReplayStartState catches it and
// reports the replay as unreadable.
void ResumeSession(const nlohmann::json& s) {
  P::currentPoints = s.at("currentPoints").get<int>();
  P::m_isLoginOk = s.at("isLoginOk").get<bool>();
  P::lastPlayedDate = s.at("lastPlayedDate").get<std::string>();
  RewardedAdsModule::poppedUpThisSession = s.at("poppedUpThisSession").get<bool>();
  RecordRibbon::RememberBestAtRunStart(s.at("bestAtRunStart").get<int>());
  AcelerometerInput::deathLog = s.at("deathLog").get<std::vector<std::string>>();
  AcelerometerInput::totalShots = s.at("totalShots").get<int>();
  PlatformLogic::totalLandings = s.at("totalLandings").get<int>();
  PlatformLogic::totalReturnedToPool = s.at("totalReturnedToPool").get<int>();
  DailyRun::Resume(s.at("daily"));
  // The setter is called only when the value differs, so a start state that matches leaves the
  // setting alone. The language below follows the same rule.
  if (s.at("reducedMotion").get<bool>() != MotionSettings::ReducedMotion())
    MotionSettings::SetReducedMotion(s.at("reducedMotion").get<bool>());
  if (const engine::Language l = engine::Texts::FromCode(s.at("language").get<std::string>());
      l != engine::Texts::language())
    LanguageSettings::Choose(l);
  ResumeRunWatcher(s.at("watcher"));
}

// The part common to both start states. Nothing is changed by reading it.
nlohmann::json ProfileNow() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& f : kInts) j[f.name] = *f.field;
  for (const auto& f : kBools) j[f.name] = *f.field;
  j["unblockedWorldLevels"] = StoredProfile::EncodeLevels(P::unblockedWorldLevels);
  j["hats"] = P::hats;
  // Null stands for no skin worn. Of a worn skin only the item id is written, so the rest of the
  // item does not come back when the state is applied.
  j["skin"] = P::skinSelected ? nlohmann::json(P::skinSelected->ItemId) : nlohmann::json(nullptr);
  return j;
}

}  // namespace

std::string ReplayStartState() { return ProfileNow().dump(); }

std::string RunStartState() {
  nlohmann::json j = ProfileNow();
  j["session"] = SessionNow();
  return j.dump();
}

bool ApplyReplayStartState(const std::string& text, std::string& error) {
  // Parsing without exceptions gives a discarded value for broken text, which is answered here
  // together with valid JSON that is not an object, such as a list.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "its start state is not a JSON object";
    return false;
  }
  try {
    // at() throws on a missing key and get() on a wrong type, and both end in the catch below.
    // Values are assigned as they are read, so after a false answer those before the failing one
    // have already been replaced; the caller should not go on to play from that profile.
    for (const auto& f : kInts) *f.field = j.at(f.name).get<int>();
    for (const auto& f : kBools) *f.field = j.at(f.name).get<bool>();
    P::unblockedWorldLevels = StoredProfile::DecodeLevels(j.at("unblockedWorldLevels").get<std::string>());
    P::hats = j.at("hats").get<std::vector<int>>();
    const auto& skin = j.at("skin");
    if (skin.is_null()) {
      // A skin worn by the loaded profile has to come off, or the replay would start with it on.
      P::skinSelected.reset();
    } else {
      engine::backend::ItemInstance worn;
      worn.ItemId = skin.get<std::string>();
      P::skinSelected = worn;
    }
    // Optional, since ReplayStartState writes no session; the statics then keep the values they
    // have. Once present, it must be complete.
    if (j.contains("session")) ResumeSession(j.at("session"));
  } catch (const nlohmann::json::exception& e) {
    error = std::string("its start state lacks a field: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace zupi
