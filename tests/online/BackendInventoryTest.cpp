// The catalog and inventory client and the profile's mirror of the backend
// goods, with the service scripted.
#include <gtest/gtest.h>

#include "online/BackendInventory.h"
#include "online/ProfileSync.h"
#include "platform/KeyValueStore.h"
#include "support/FakeBackend.h"
#include "support/GameFixture.h"

namespace {

using zupi::BackendInventory;
using zupi::PlayerDataTags;
using zupi::ProfileSync;
using P = zupi::ProfsAndPrefs;
using Json = nlohmann::json;

// Builds one scripted inventory row. Without an instance id it gets "i-" plus the item id, so
// Item("Alubia", 4) becomes instance "i-Alubia", the id the consume check in MirrorAfterARun
// expects. With no uses the "remainingUses" key is left out altogether, which is different from
// sending 0.
Json Item(const char* id, std::optional<int> uses, const char* instance = nullptr) {
  Json j = {{"itemId", id}, {"instanceId", instance ? instance : std::string("i-") + id}, {"itemClass", "powerup"}};
  if (uses) j["remainingUses"] = *uses;
  return j;
}

// The login flag is set by hand rather than through a login, so the recorded requests are the ones
// a test causes itself. BackendInventory's state is static, which is why it is reset both before
// and after each test.
class BackendInventoryTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    BackendInventory::ResetToStartValues();
    fake = &testsupport::FakeBackend::Install();
    P::m_isLoginOk = true;
  }
  // Listeners added by the tests capture the fixture or a test's local by reference, so the
  // connection is closed and the static state reset before those go away.
  void TearDown() override {
    engine::backend::Connection::Close();
    BackendInventory::ResetToStartValues();
    GameTest::TearDown();
  }
  // Answers arrive only when the connection is drained. A check on an answer must follow this
  // call, while a check on state set at the call itself can come before it.
  void Drain() { engine::backend::Connection::Drain(5); }

  testsupport::FakeBackend* fake = nullptr;
  int handled = 0;
};

// The fake service stays installed, so a request sent by mistake would be recorded. The item has
// an id and three uses, which leaves the login flag as the only reason for ConsumeItem to hold
// back.
TEST_F(BackendInventoryTest, OfflineNothingIsSent) {
  P::m_isLoginOk = false;
  BackendInventory::AsyncDownloadCatalogItems();
  BackendInventory::AsyncDownloadInventoryItems();
  engine::backend::ItemInstance beans;
  beans.ItemInstanceId = "b";
  beans.RemainingUses = 3;
  BackendInventory::ConsumeItem(beans, 1);
  BackendInventory::SetPlayerData(PlayerDataTags::currentSkinId, "x");
  BackendInventory::GetPlayerdata();
  ProfileSync::UpdateDiamantitosToValue(5);
  ProfileSync::DownloadPlayerInventoryAsync();
  Drain();
  EXPECT_TRUE(fake->Requests().empty());
}

TEST_F(BackendInventoryTest, CatalogDownloadOnceAndOnlyIntoTheMirrorWhenSomebodyListens) {
  fake->Answer("catalog", {{"items",
                            {{{"itemId", "Alubia"},
                              {"itemClass", "powerup"},
                              {"prices", {{"DI", 50}}},
                              {"customData", R"({"Index":2,"Units":3})"},
                              {"tags", {"powerup"}}}}}});
  // Both calls return false because no catalog is held yet. The second comes before the drain,
  // while the first request is still open, and so adds no request of its own.
  EXPECT_FALSE(BackendInventory::GetShopCatalog());
  EXPECT_FALSE(BackendInventory::GetShopCatalog());
  Drain();
  EXPECT_EQ(fake->Requests("catalog").size(), 1u) << "a second request while one is under way is dropped";
  // Without a listener the answer still lands in m_catalog, but neither the received flag nor the
  // profile's mirror changes. The second download below differs only in having a listener.
  ASSERT_TRUE(BackendInventory::m_catalog);
  EXPECT_EQ(BackendInventory::m_catalog->at(0).VirtualCurrencyPrices.at("DI"), 50u);
  EXPECT_FALSE(BackendInventory::IsShopCatalogReceived()) << "nobody listened";
  EXPECT_FALSE(P::HaveItemInShopCatalog("Alubia"));

  BackendInventory::ShopCatalogReceived.Add(&handled, [this] { ++handled; });
  BackendInventory::AsyncDownloadCatalogItems();
  Drain();
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(BackendInventory::IsShopCatalogReceived());
  EXPECT_TRUE(P::HaveItemInShopCatalog("Alubia"));
  // The lookup is given "powerup", the item's class and tag, not its id. "customData" is JSON held
  // in a string: its Index 2 becomes screenIndex and its Units 3 becomes units, while the "DI"
  // price of 50 becomes Diamantitos.
  zupi::ZupiCatalogItem z(*BackendInventory::GetShopCatalogItem("powerup"));
  EXPECT_EQ(z.Diamantitos, 50u);
  EXPECT_EQ(z.screenIndex, 2);
  EXPECT_EQ(z.units, 3);
  EXPECT_FALSE(z.IsLootBoxItem);
}

TEST_F(BackendInventoryTest, InventoryDownloadWhileNobodyListensStillFillsAndSavesTheProfile) {
  fake->Answer("inventory",
               {{"items", {Item("Alubia", 4), Item("hat.pirata", std::nullopt)}}, {"balances", {{"DI", 120}}}});
  // Starts from a count other than the scripted 4, so the check below can tell a filled counter
  // from an untouched one.
  P::numItemsBeans = 1;
  BackendInventory::AsyncDownloadInventoryItems();
  Drain();
  EXPECT_FALSE(BackendInventory::IsItemListReceived());
  EXPECT_EQ(P::currentDiamantitos, 120);
  EXPECT_EQ(P::numItemsBeans, 4);
  EXPECT_TRUE(P::HaveItemInIventory("hat.pirata"));
  EXPECT_EQ(eng->store().GetInt("currentDiamantitos"), 120) << "saved";

  // A listener runs before the profile changes; an answer without "DI" keeps the balance.
  int seenBalance = -1;
  BackendInventory::InventoryReceived.Add(&seenBalance, [&seenBalance] { seenBalance = P::currentDiamantitos; });
  fake->Answer("inventory", {{"items", {Item("Alubia", 2)}}, {"balances", Json::object()}});
  // 77 is in neither answer. If it is still there after the download, the missing "DI" was neither
  // read as 0 nor replaced by the earlier 120.
  P::currentDiamantitos = 77;
  BackendInventory::AsyncDownloadInventoryItems();
  Drain();
  EXPECT_EQ(seenBalance, 77);
  EXPECT_TRUE(BackendInventory::IsItemListReceived());
  EXPECT_EQ(P::currentDiamantitos, 77);
  EXPECT_EQ(P::numItemsBeans, 2);
  EXPECT_TRUE(P::HaveItemInIventory("hat.pirata")) << "the profile's mirror is not emptied by this download";
}

// The count sent is held between 0 and the uses left: 7 of 4 sends 4, and -2 of 4 still sends a
// request, with count 0. An item with 0 uses, or with no count of uses at all, sends nothing; an
// empty `sent` marks those cases.
TEST_F(BackendInventoryTest, ConsumeClampsToTheUsesLeft) {
  struct Case {
    std::optional<int> uses;
    int quantity;
    std::optional<int> sent;
  } cases[] = {{4, 7, 4}, {4, -2, 0}, {4, 3, 3}, {0, 1, std::nullopt}, {std::nullopt, 1, std::nullopt}};
  for (const Case& c : cases) {
    // The fake's list of requests grows from case to case, so each case compares with the size
    // just before its own call.
    size_t before = fake->Requests("consume").size();
    engine::backend::ItemInstance item;
    item.ItemInstanceId = "inst";
    item.RemainingUses = c.uses;
    BackendInventory::ConsumeItem(item, c.quantity);
    Drain();
    auto sent = fake->Requests("consume");
    if (!c.sent) {
      EXPECT_EQ(sent.size(), before);
      continue;
    }
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().body["count"], *c.sent);
    EXPECT_EQ(sent.back().body["instanceId"], "inst");
  }
  // Having no item at all is a legal argument. The log line checked next names "inst", the
  // instance used in the loop, so it comes from the consumes before this call.
  BackendInventory::ConsumeItem(std::nullopt, 1);
  EXPECT_TRUE(engine::Log::Contains("Item consumido: inst"));
}

TEST_F(BackendInventoryTest, ListPurchaseDownloadsOnceAfterTheLastAnswer) {
  fake->AnswerOnce("purchase", {{"itemId", "a"}});
  // The refused purchase counts as processed too. Otherwise the counter would stop at 2 of 3 and
  // the closing inventory download would never start.
  fake->AnswerOnce("purchase", {{"error", {{"code", 1003}, {"name", "InsufficientFunds"}, {"message", "no"}}}}, 400);
  fake->AnswerOnce("purchase", {{"itemId", "c"}});
  std::vector<zupi::ZupiCatalogItem> items(3);
  const char* ids[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    items[i].ItemId = ids[i];
    // The prices are 10, 20 and 30, so the 20 found in the second request shows that each request
    // carries its own item's price, in list order.
    items[i].VirtualCurrencyPrices["DI"] = 10 * (i + 1);
  }
  BackendInventory::BuyItemListWithVirtualCurrency(items);
  // The total is known as soon as the call returns, before any answer has come in.
  EXPECT_EQ(BackendInventory::numItemsToBuy, 3);
  Drain();
  EXPECT_EQ(BackendInventory::numItemProcessedToBuy, 3);
  auto purchases = fake->Requests("purchase");
  ASSERT_EQ(purchases.size(), 3u);
  EXPECT_EQ(purchases[1].body["price"], 20);
  EXPECT_EQ(purchases[1].body["currency"], "DI");
  EXPECT_EQ(engine::Log::Count("OnPruchaseOk: "), 2);
  EXPECT_EQ(engine::Log::Count("OnPurchaseError: "), 1);
  EXPECT_EQ(fake->Requests("inventory").size(), 1u);

  // An empty list has no last answer to wait for: it sends no purchase and no inventory download,
  // so both counts stay as they were.
  BackendInventory::BuyItemListWithVirtualCurrency({});
  Drain();
  EXPECT_EQ(fake->Requests("purchase").size(), 3u);
  EXPECT_EQ(fake->Requests("inventory").size(), 1u);
}

TEST_F(BackendInventoryTest, PlayerDataKeysAndTheWornSkin) {
  // Asking for all tags leaves "keys" out of the request; a single tag sends an array with one
  // name.
  BackendInventory::GetPlayerdata(PlayerDataTags::allTags);
  BackendInventory::GetPlayerdata(PlayerDataTags::currentSkinId);
  Drain();
  auto reads = fake->Requests("player-data-read");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_FALSE(reads[0].body.contains("keys"));
  EXPECT_EQ(reads[1].body["keys"], Json::array({"currentSkinId"}));

  BackendInventory::OnEventSkinReceived.Add(&handled, [this] { ++handled; });
  engine::backend::ItemInstance hat;
  hat.ItemId = "hat.pirata";
  P::AddItemToInventory(hat);
  // "hat.unknown" is not in the mirror, so the inventory is downloaded once and searched again.
  // The skin is still not found and skinSelected stays empty, yet the event is raised. The next
  // answer names the hat added above, which is found and worn.
  fake->Answer("player-data-read", {{"data", {{"currentSkinId", "hat.unknown"}, {"maxPoints", "9"}}}});
  BackendInventory::GetPlayerdata();
  Drain();
  EXPECT_FALSE(P::skinSelected) << "owned by nobody: the worn skin does not change";
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(fake->Requests("inventory").size(), 1u) << "the inventory is read first, in case it holds the skin";
  fake->Answer("player-data-read", {{"data", {{"currentSkinId", "hat.pirata"}}}});
  BackendInventory::GetPlayerdata();
  Drain();
  ASSERT_TRUE(P::skinSelected);
  EXPECT_EQ(P::skinSelected->ItemId, "hat.pirata");
  EXPECT_EQ(handled, 2);

  // Here "null" is ordinary text and travels as a string, not as a JSON null.
  BackendInventory::SetPlayerData(PlayerDataTags::currentSkinId, "null");
  Drain();
  EXPECT_EQ(fake->Requests("player-data-write")[0].body["data"], Json({{"currentSkinId", "null"}}));
  EXPECT_TRUE(engine::Log::Contains("Data Send Ok"));
}

TEST_F(BackendInventoryTest, MirrorAfterARun) {
  fake->Answer("inventory",
               {{"items", {Item("Alubia", 5), Item("Burbuja", 2), Item("Chocolate", 1)}}, {"balances", {{"DI", 40}}}});
  // This download gives the mirror the backend's counts, which the update after the run is
  // measured against.
  ProfileSync::DownloadPlayerInventoryAsync();
  Drain();
  EXPECT_EQ(P::numItemsBeans, 5);
  EXPECT_EQ(P::currentDiamantitos, 40);

  // Spent in the run: 2 beans; bubbles as many as the backend has; chocolate
  // more than it has; no bones item in the mirror at all.
  P::numItemsBeans = 3;
  // Each counter is compared with the mirror. Beans go from 5 to 3, so 2 are consumed; bubbles
  // give 2 - 2 = 0 and chocolate 1 - 6 = -5, and neither sends a request.
  P::numItemsBubble = 2;
  P::numItemsChocolat = 6;
  P::numItemsBones = 0;
  ProfileSync::UpdatePowerUpsAfterPlayGame();
  Drain();
  auto consumed = fake->Requests("consume");
  ASSERT_EQ(consumed.size(), 1u);
  EXPECT_EQ(consumed[0].body["instanceId"], "i-Alubia");
  EXPECT_EQ(consumed[0].body["count"], 2);

  // The balance push: a script error downloads nothing; success downloads
  // and replaces the mirror.
  fake->AnswerOnce("cloud-function", {{"function", "UpdateDiamantitosToValue"},
                                      {"result", nullptr},
                                      {"error", {{"error", "InvalidArgument"}, {"message", "no"}}}});
  // The request itself succeeds and the error sits inside the function's result, so both levels
  // have to be checked. The inventory count stays at the 1 from the first download.
  ProfileSync::UpdateDiamantitosToValue(35);
  Drain();
  EXPECT_EQ(fake->Requests("inventory").size(), 1u);
  EXPECT_TRUE(engine::Log::Contains("Update diamantitos kO: "));
  auto push = fake->Requests("cloud-function").back().body;
  EXPECT_EQ(push["function"], "UpdateDiamantitosToValue");
  EXPECT_EQ(push["args"]["inputValue"], 35);
  EXPECT_EQ(push["playerEvent"], true);

  // Bubbles are missing from this answer. Their mirror entry goes, but the counter is written only
  // for items that the answer contains, so it stays at 2.
  fake->Answer("inventory", {{"items", {Item("Alubia", 3)}}, {"balances", {{"DI", 35}}}});
  ProfileSync::UpdateDiamantitosToValue(35);
  Drain();
  EXPECT_EQ(fake->Requests("inventory").size(), 2u);
  EXPECT_TRUE(engine::Log::Contains("Update diamantitos Ok"));
  EXPECT_EQ(P::currentDiamantitos, 35);
  EXPECT_FALSE(P::HaveItemInIventory("Burbuja")) << "the profile's download replaces the mirror";
  EXPECT_EQ(P::numItemsBubble, 2) << "a counter absent from the download keeps its local value";
}

}  // namespace
