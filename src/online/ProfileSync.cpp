/*
 * Carries state between the backend and the static fields of the profile. Requests go out through
 * Backend, and their answers arrive in callbacks that write the profile directly, so callers get
 * no result back. A successful balance update leads into a fresh inventory download, and that
 * download supplies the stock against which spent power-ups are later counted.
 */
#include "online/ProfileSync.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "online/Backend.h"
#include "online/BackendInventory.h"
#include "online/BackendLogin.h"
#include "platform/Log.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using engine::backend::ItemInstance;
using P = ProfsAndPrefs;

namespace {

// The board the run reports raise (the leaderboard screen's, one layer up).
constexpr const char* kBestScoreBoard = "MainVizirVivurZupiLeaderBoard";

void RaiseBestScore(const engine::backend::Answer& a) {
  if (!a.ok) {
    engine::Debug::Log("Best score error" + Backend::ErrorReport(a));
    return;
  }
  auto rows = a.data.find("rows");
  if (rows == a.data.end() || !rows->is_array()) return;
  for (const nlohmann::json& row : *rows) {
    // The answer may hold other players' rows; only the one with the logged-in id counts.
    if (row.value("playerId", std::string()) != P::LoginBackendId) continue;
    const int64_t best = row.value("value", int64_t{0});
    // An equal or lower score ends here, without a needless save.
    if (best <= P::maxPoints) return;
    // The service's 64-bit score is capped to fit the profile's int: 3000000000 is kept as
    // 2147483647.
    P::maxPoints = static_cast<int>(std::min<int64_t>(best, INT32_MAX));
    P::Save();
    return;
  }
}

}  // namespace

void ProfileSync::Install() { P::hooks = {.loaded = StartLogin, .nameChanged = PushName}; }

void ProfileSync::StartLogin() {
  if (P::m_isLoginOk || P::attemptingToLogin) return;
  m_backendLogin = std::make_shared<BackendLogin>();
  // Raised before Login runs, so that a StartLogin reached from inside that call stops at the
  // check above.
  P::attemptingToLogin = true;
  m_backendLogin->Login();
}

void ProfileSync::PushName() {
  Backend::WhenOnline([](engine::backend::Client&) { std::make_shared<BackendLogin>()->SubmitName(); });
}

void ProfileSync::DownloadPlayerInventoryAsync() {
  Backend::WhenOnline([](engine::backend::Client& c) {
    c.ReadInventory([](const engine::backend::Answer& a) {
      // A failed read returns before the reset below, so the old mirror stays usable.
      if (!a.ok) {
        engine::Debug::Log("Inventory error" + Backend::ErrorReport(a));
        return;
      }
      engine::backend::InventoryAnswer inv = engine::backend::InventoryFromJson(a.data);
      // Emptied first because the items are added one by one; otherwise those of the previous
      // download would remain.
      P::m_inventory.reset();
      for (const auto& b : inv.balances)
        if (b.code == "DI") P::MergeServiceBalance(b.amount);
      for (const ItemInstance& item : inv.items) P::AddItemToInventory(item);
    });
  });
}

void ProfileSync::DownloadBestScore() {
  Backend::WhenOnline([](engine::backend::Client& c) { c.ReadLeaderboardAround(kBestScoreBoard, 1, RaiseBestScore); });
}

void ProfileSync::UpdateDiamantitosToValue(int diamantitosValue) {
  Backend::ExecuteCloudScript(
      "UpdateDiamantitosToValue", {{"inputValue", diamantitosValue}},
      [](const nlohmann::json& r) {
        // The call can succeed while the script reports an error in its result; a null error
        // counts as none.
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

void ProfileSync::UpdatePowerUpsAfterPlayGame() {
  const std::pair<const char*, int> spent[] = {{"Alubia", P::numItemsBeans},
                                               {"Burbuja", P::numItemsBubble},
                                               {"Chocolate", P::numItemsChocolat},
                                               {"Huesitos", P::numItemsBones}};
  for (const auto& [itemId, local] : spent) {
    std::optional<ItemInstance> item = P::GetInventoryItem(itemId);
    // Skips items not in the mirror, those without a use count, and those with nothing spent. With
    // 5 uses in the mirror and 3 left locally, 2 are consumed.
    if (!item || !item->RemainingUses || local >= *item->RemainingUses) continue;
    BackendInventory::ConsumeItem(item, *item->RemainingUses - local);
  }
}

}  // namespace zupi
