/*
 * Measures the player against the table of achievements and records the ones reached. Until
 * AddRunToTotals has run, Measure takes in the figures of the run in progress on top of the stored
 * totals; after that it reads the totals alone, so a kill is not counted twice. CheckEarned turns
 * a reached target into an entry of P::logros.earned that is not kept yet; NotKept lists such ids,
 * and MarkKept or MergeKept sets their flag. All of this changes the profile in memory and writes
 * nothing to the store.
 */
#include "profile/Logros.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

using P = ProfsAndPrefs;
using nlohmann::json;

LogroDef ReadDef(const json& e) {
  LogroDef d;
  // id, measure and target are required: at() throws when one is missing, and ReadTable catches
  // it. The other fields fall back to 0 or an empty string.
  d.id = e.at("id").get<std::string>();
  d.measure = e.at("measure").get<std::string>();
  d.target = e.at("target").get<int>();
  d.world = e.value("world", 0);
  d.item = e.value("item", "");
  d.title = e.value("title", "");
  d.description = e.value("description", "");
  d.titleEn = e.value("titleEn", "");
  d.descriptionEn = e.value("descriptionEn", "");
  if (auto r = e.find("reward"); r != e.end()) {
    d.rewardDiamantitos = r->value("diamantitos", 0);
    d.rewardItem = r->value("item", "");
  }
  return d;
}

std::vector<LogroDef> ReadTable() {
  std::vector<LogroDef> defs;
  std::ifstream in(engine::Assets::Path("data/backend/logros.json"));
  // With exceptions off, a missing or damaged file gives a discarded value, and j.at below throws
  // on it. An entry that throws ends the loop, but the ones read before it stay in the table.
  json j = json::parse(in, nullptr, false);
  try {
    for (const json& e : j.at("logros")) defs.push_back(ReadDef(e));
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("No se pudo leer la tabla de logros: ") + e.what());
  }
  return defs;
}

int HatsOwned() {
  if (!P::m_inventory) return 0;
  return static_cast<int>(std::count_if(P::m_inventory->begin(), P::m_inventory->end(),
                                        [](const auto& kv) { return kv.first.rfind("hat.", 0) == 0; }));
}

int LevelsWithThreeStars() {
  // A set of (world, level) pairs, so a level listed twice counts once.
  std::set<std::pair<int, int>> levels;
  for (const WorldLevelStars& l : P::unblockedWorldLevels)
    if (l.stars >= 3) levels.insert({l.world, l.level});
  return static_cast<int>(levels.size());
}

// The run in progress, while it is not in the totals yet.
bool RunPending() { return !P::levelInLogros; }

int PowerUpsUsed(const std::string& type) {
  auto stored = P::logros.powerUps.find(type);
  auto run = P::powerUpsUsedInLevel.find(type);
  return (stored == P::logros.powerUps.end() ? 0 : stored->second) +
         (RunPending() && run != P::powerUpsUsedInLevel.end() ? run->second : 0);
}

int BestHeight(int world) {
  auto stored = P::logros.bestHeight.find(world);
  int best = stored == P::logros.bestHeight.end() ? 0 : stored->second;
  // The cast drops the fraction: a height of 41.9 counts as 41.
  if (RunPending() && P::worldInLevel == world) best = std::max(best, static_cast<int>(P::maxHeightInLevel));
  return best;
}

int Measure(const LogroDef& d) {
  const LogrosRecord& r = P::logros;
  if (d.measure == "runs") return r.runs;
  if (d.measure == "kills") return r.kills + (RunPending() ? P::numEnemyesKilledInLevel : 0);
  if (d.measure == "diamantitos") return r.diamantitos + (RunPending() ? P::numDiamonsCollectedInLevel : 0);
  if (d.measure == "height") return BestHeight(d.world);
  if (d.measure == "powerup") return PowerUpsUsed(d.item);
  if (d.measure == "stars3") return LevelsWithThreeStars();
  if (d.measure == "hats") return HatsOwned();
  // An unknown measure stays at 0, so it never reaches a target above 0.
  return 0;
}

}  // namespace

const std::vector<LogroDef>& Logros::All() {
  static std::optional<std::pair<std::string, std::vector<LogroDef>>> table;
  // A change of the assets folder replaces the table, so references from All and pointers from
  // Find must not be kept across it.
  if (!table || table->first != engine::Assets::Root()) table.emplace(engine::Assets::Root(), ReadTable());
  return table->second;
}

const LogroDef* Logros::Find(const std::string& id) {
  for (const LogroDef& d : All())
    if (d.id == id) return &d;
  return nullptr;
}

int Logros::Progress(const LogroDef& d) { return std::clamp(Measure(d), 0, d.target); }

std::vector<std::string> Logros::CheckEarned(int64_t now) {
  std::vector<std::string> fresh;
  for (const LogroDef& d : All()) {
    // With 70 kills in the totals and 30 in the run, a target of 100 is reached here before the
    // run ends. The Find test keeps an id from being earned twice.
    if (P::logros.Find(d.id) || Progress(d) < d.target) continue;
    P::logros.earned.push_back({d.id, now, false});
    P::logrosToAnnounce.push_back(d.id);
    fresh.push_back(d.id);
    engine::Debug::Log("Logro conseguido: " + d.id);
  }
  return fresh;
}

void Logros::AddRunToTotals() {
  if (P::levelInLogros) return;
  LogrosRecord& r = P::logros;
  r.runs += 1;
  r.kills += P::numEnemyesKilledInLevel;
  r.diamantitos += P::numDiamonsCollectedInLevel;
  for (const auto& [type, n] : P::powerUpsUsedInLevel) r.powerUps[type] += n;
  if (P::worldInLevel > 0) {
    int& best = r.bestHeight[P::worldInLevel];
    best = std::max(best, static_cast<int>(P::maxHeightInLevel));
  }
  // Makes RunPending false: the 70 + 30 kills measured before still read 100, not 130.
  P::levelInLogros = true;
}

void Logros::CountPowerUp(const std::string& pickupType) { P::powerUpsUsedInLevel[pickupType] += 1; }

bool Logros::MergeKept(const std::map<std::string, int64_t>& keptAtMs) {
  bool changed = false;
  for (const auto& [id, atMs] : keptAtMs) {
    if (!Find(id)) continue;
    if (LogroEarned* e = P::logros.Find(id)) {
      // Must come before the flag is set, or the change would go unseen. The entry keeps its own
      // earnedAt.
      changed |= !e->kept;
      e->kept = true;
    } else {
      // Milliseconds to seconds, as earnedAt counts them. The id is not put in logrosToAnnounce,
      // so no toast is queued for it.
      P::logros.earned.push_back({id, atMs / 1000, true});
      changed = true;
    }
  }
  return changed;
}

std::vector<std::string> Logros::NotKept() {
  std::vector<std::string> ids;
  for (const LogroEarned& e : P::logros.earned)
    if (!e.kept) ids.push_back(e.id);
  return ids;
}

void Logros::MarkKept(const std::string& id) {
  if (LogroEarned* e = P::logros.Find(id)) e->kept = true;
}

std::string Logros::EarnedDate(int64_t at) {
  std::time_t t = static_cast<std::time_t>(at);
  std::tm local{};
  localtime_r(&t, &local);
  return std::to_string(local.tm_mday) + "/" + std::to_string(local.tm_mon + 1) + "/" +
         std::to_string(local.tm_year + 1900);
}

int64_t Logros::Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace zupi
