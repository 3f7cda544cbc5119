/*
 * Keeps the achievements of the profile and the service in step through two cloud functions.
 * Restore fetches the service's list, ApplyResult merges it, and only then does Push send the ids
 * still not kept. The answer to Push goes through ApplyResult as well, but starts no further
 * request.
 */
#include "online/LogrosSync.h"

#include <nlohmann/json.hpp>

#include "online/Backend.h"
#include "online/ProfileSync.h"
#include "platform/Log.h"
#include "profile/Logros.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

using P = ProfsAndPrefs;
using nlohmann::json;

// An "error" inside the answer counts as a failure: nothing is merged and then is not called, so
// Restore does not go on to Push.
void OnAnswer(const std::string& function, const json& answer, void (*then)()) {
  if (auto e = answer.find("error"); e != answer.end() && !e->is_null()) {
    engine::Debug::Log(function + " kO: " + e->dump());
    return;
  }
  LogrosSync::ApplyResult(answer.value("result", json::object()));
  if (then) then();
}

// Goes through the whole list even after finding an item, since each grant may also carry
// Diamantitos to add.
bool AddGranted(const json& granted) {
  bool item = false;
  for (const json& g : granted) {
    P::currentDiamantitos += g.value("diamantitos", 0);
    item |= g.contains("item");
  }
  return item;
}

}  // namespace

void LogrosSync::Restore() {
  Backend::ExecuteCloudScript(
      "GetLogros", json::object(), [](const json& a) { OnAnswer("GetLogros", a, &LogrosSync::Push); },
      [](const std::string& e) { engine::Debug::Log("GetLogros kO: " + e); });
}

void LogrosSync::Push() {
  std::vector<std::string> ids = Logros::NotKept();
  if (ids.empty()) return;
  Backend::ExecuteCloudScript(
      "UnlockLogros", {{"ids", ids}}, [](const json& a) { OnAnswer("UnlockLogros", a, nullptr); },
      [](const std::string& e) { engine::Debug::Log("UnlockLogros kO: " + e); });
}

void LogrosSync::ApplyResult(const json& result) {
  std::map<std::string, int64_t> kept;
  if (auto list = result.find("logros"); list != result.end() && list->is_object())
    for (auto it = list->begin(); it != list->end(); ++it)
      if (it->is_number_integer()) kept[it.key()] = it->get<int64_t>();
  bool changed = Logros::MergeKept(kept);
  auto granted = result.find("granted");
  if (granted != result.end() && granted->is_array() && !granted->empty()) {
    // Granted items are not added here; the inventory is read again to bring them in.
    if (AddGranted(*granted)) ProfileSync::DownloadPlayerInventoryAsync();
    changed = true;
  }
  if (changed) P::Save();
}

}  // namespace zupi
