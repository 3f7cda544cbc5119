// The shop and the closet against the in-process service: prices, the running
// total, buying and what the shop says of it, owned entries, the wheel's show
// and its reasons, the mascot's place, the closet's order and greying,
// NextHat, the hint arrow.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/MenuFunctionallity.h"
#include "frontend/MiniZupiController.h"
#include "online/BackendInventory.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Culture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shop/ArrowHat.h"
#include "shop/LootBoxScript.h"
#include "shop/ShopItemScript.h"
#include "shop/ShopScript.h"
#include "shop/SkinInfo.h"
#include "shop/hatMainMenuController.h"
#include "support/OnlineFixture.h"

using namespace zupi;
using P = ProfsAndPrefs;

namespace {

// Opens the shop on top of the signed-in service and finds its parts. The waiting helpers run
// Drain and Step for a limited number of rounds, so a shop that never fills up fails the test
// instead of blocking it.
class ShopTest : public testsupport::OnlineTest {
 protected:
  // The culture is set for the whole process, so a test that chose Spanish or US separators must
  // not hand them on to the next one.
  void TearDown() override {
    engine::Culture::Reset();
    OnlineTest::TearDown();
  }
  // Waits up to 200 rounds for the goods to be filled in. The result is null when the scene has no
  // ShopScript, so callers assert it before use; a shop that stays empty is returned as well, with
  // the failure recorded.
  ShopScript* OpenShop() {
    EXPECT_TRUE(eng->LoadSceneNow("ShopScene"));
    auto* shop = world().FindObjectOfType<ShopScript>();
    for (int i = 0; i < 200 && shop && !shop->m_shopItemPopullated; ++i) {
      Drain();
      Step();
    }
    EXPECT_TRUE(shop && shop->m_shopItemPopullated);
    return shop;
  }
  // Looks only at entries directly under itemsRectangle, so one elsewhere in the scene is passed
  // over even with the same id. Blank entries have no catalog item, which is tested before the id
  // is read. A missing good records a failure and returns null.
  ShopItemScript* Entry(ShopScript* shop, const std::string& itemId) {
    for (auto* e : world().FindObjectsOfType<ShopItemScript>())
      if (e->m_ZupiCatalogItem && e->m_ZupiCatalogItem->ItemId == itemId &&
          e->transform().parent() == &shop->itemsRectangle->transform())
        return e;
    ADD_FAILURE() << "no entry " << itemId;
    return nullptr;
  }
  // indexWinner stays negative until the wheel has a prize. The wheel is returned either way after
  // 50 rounds, so the caller has to check the index.
  LootBoxScript* ArmedWheel(ShopScript* shop) {
    auto* wheel = shop->lootBoxGameObject->GetComponent<LootBoxScript>();
    for (int i = 0; i < 50 && wheel->indexWinner < 0; ++i) {
      Drain();
      Step();
    }
    return wheel;
  }
  std::string PlayerId() { return P::LoginBackendId; }
};

// Follows one spin all the way: the prize is fixed when the wheel is armed, granted when start is
// pressed, and only then played out by the show. Each stage is checked before time moves on to the
// next.
TEST_F(ShopTest, TheWheelStopsOnTheServicesPrizeWhichIsGrantedAndStaysOpenUntilClosed) {
  ASSERT_TRUE(LoginAs("device-wheel"));
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  auto* wheel = ArmedWheel(shop);
  ASSERT_GE(wheel->indexWinner, 0) << "armed";
  ASSERT_TRUE(shop->m_lootBoxItems);
  EXPECT_EQ((*shop->m_lootBoxItems)[static_cast<size_t>(wheel->indexWinner)].itemId, wheel->m_itemId);
  // The service keeps its draw in the player's data, so it can be compared with what the wheel was
  // armed with, before anything has been granted.
  std::string drawn = service->ReadPlayerData(PlayerId(), {"lootBoxDraw"})["data"]["lootBoxDraw"];
  EXPECT_EQ(wheel->m_itemId, drawn) << "the device shows the service's draw";
  for (size_t i = 0; i < wheel->RoulettePannel.size(); ++i)
    EXPECT_NE(wheel->RoulettePannel[i]->sprite, nullptr) << "slot " << i;

  // Taken before the spin. The prize differs with the draw, so the test later asks only whether
  // the inventory changed, not for a certain item.
  const nlohmann::json before = service->ReadInventory(PlayerId());
  shop->StartLootBoxShow();
  EXPECT_EQ(wheel->TMPAward->text, LootBoxScript::kArmedText);
  EXPECT_TRUE(wheel->startButton->interactable);
  wheel->ButtonStartPressed();
  EXPECT_FALSE(wheel->startButton->interactable) << "one spin";
  EXPECT_FALSE(wheel->closeButton->interactable) << "not while the wheel turns";
  // The grant has to be in the inventory after this, before RunFor plays the show.
  Drain();
  EXPECT_NE(service->ReadInventory(PlayerId()), before) << "granted";
  // Drum roll, then the cheer with the prize under its name; the wheel stays.
  float show = engine::AudioClips::Get("drum_roll")->length() + engine::AudioClips::Get("cheers")->length();
  // Stops 0.3 s before both sounds have ended: the wheel already stands still and the prize is
  // still lifted out.
  RunFor(show - 0.3f);
  // Each slot takes 36 degrees, so winner 3 stands at 108. fmod takes off the whole turns made
  // while spinning.
  EXPECT_NEAR(std::fmod(wheel->StaticRoulette->transform().localRotation(), 360.f), 36.f * wheel->indexWinner, 0.5f)
      << "stopped with the winning slot under the pointer";
  // The winning picture is moved under the award text in the object tree, which is how it leaves
  // the wheel.
  EXPECT_EQ(wheel->RoulettePannel[static_cast<size_t>(wheel->indexWinner)]->transform().parent(),
            &wheel->TMPAward->transform());
  EXPECT_EQ(wheel->TMPAward->text, wheel->prizeText);
  RunFor(5);
  Drain();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "ShopScene");
  EXPECT_TRUE(shop->lootBoxGameObject->activeSelf());
  EXPECT_FALSE(wheel->startButton->interactable) << "spent for today";
  EXPECT_TRUE(wheel->closeButton->interactable);
  for (auto* e : world().FindObjectsOfType<ShopItemScript>()) {
    const auto& item = e->m_ZupiCatalogItem;
    // Blank entries have no item, and a stackable prize stays on sale after it is won, so only the
    // other kind must show as owned.
    if (item && item->ItemId == wheel->m_itemId && !item->IsStackable) {
      EXPECT_TRUE(item->isBuyed) << "a won hat shows as owned in the shop";
    }
  }

  // Goes through the button's own click event, so its wiring is tested along with the closing.
  wheel->closeButton->onClick.Invoke();
  EXPECT_FALSE(shop->lootBoxGameObject->activeSelf());
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "ShopScene");
}

// The wheel is armed as usual and only the grant goes wrong, so the show must end in the failure
// text with no prize lifted out, and the player must still be able to close it.
TEST_F(ShopTest, AGrantTheServiceRefusesIsNeverShownAsWon) {
  ASSERT_TRUE(LoginAs("device-refused-grant"));
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  auto* wheel = ArmedWheel(shop);
  ASSERT_GE(wheel->indexWinner, 0);
  // Asking for another prize than the one drawn: the service refuses it.
  const std::string other = wheel->m_itemId == "hat.corona" ? "hat.mago" : "hat.corona";
  // Changes the prize asked for but neither indexWinner nor the service's stored draw. The
  // replacement is hat.mago when hat.corona was drawn and hat.corona otherwise, so it can't match
  // the draw by chance.
  wheel->m_itemId = other;
  const nlohmann::json before = service->ReadInventory(PlayerId());
  shop->StartLootBoxShow();
  wheel->ButtonStartPressed();
  // One second more than both sounds together, so the checks below see the state after the whole
  // show.
  RunFor(engine::AudioClips::Get("drum_roll")->length() + engine::AudioClips::Get("cheers")->length() + 1);
  Drain();
  EXPECT_EQ(service->ReadInventory(PlayerId()), before);
  EXPECT_EQ(wheel->TMPAward->text, LootBoxScript::kGrantFailedText);
  EXPECT_NE(wheel->RoulettePannel[static_cast<size_t>(wheel->indexWinner)]->transform().parent(),
            &wheel->TMPAward->transform())
      << "no prize lifted out of the wheel";
  EXPECT_FALSE(wheel->startButton->interactable);
  EXPECT_TRUE(wheel->closeButton->interactable);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "ShopScene");
}

// Owning a good takes it off sale only if it can't be stacked: the hat bought here is locked,
// while the bean, bought too, can still be tapped.
TEST_F(ShopTest, OwnedHatsAreTaggedAndCannotBeTappedWhileStackablesStayOnSale) {
  ASSERT_TRUE(LoginAs("device-owner"));
  // An account starts with 150, so this makes 650, enough for the hat at 200 and the bean at 20.
  // Both are bought before the shop opens, so that it fills its entries from an inventory that
  // already holds them.
  service->AdjustCurrency(PlayerId(), "DI", 500, "test set-up");
  service->Purchase(PlayerId(), "hat.mago", "DI", 200, "hat");
  service->Purchase(PlayerId(), "Alubia", "DI", 20, "bean");
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  ShopItemScript* mago = Entry(shop, "hat.mago");
  ShopItemScript* alubia = Entry(shop, "Alubia");
  ShopItemScript* corona = Entry(shop, "hat.corona");
  ASSERT_TRUE(mago && alubia && corona);
  EXPECT_TRUE(mago->m_ZupiCatalogItem->isBuyed);
  EXPECT_FALSE(mago->GetComponent<engine::Button>()->interactable);
  auto* tag = mago->tagGameObject->GetComponent<engine::Image>();
  EXPECT_TRUE(tag->enabled());
  EXPECT_EQ(tag->sprite, mago->buyIcon);
  EXPECT_EQ(mago->shownSprite()->name(), "hats/mago_icon");
  // One is owned but stackable, the other not owned at all; both must be open to tapping, for
  // different reasons.
  for (ShopItemScript* onSale : {alubia, corona}) {
    EXPECT_FALSE(onSale->m_ZupiCatalogItem->isBuyed) << onSale->m_ZupiCatalogItem->ItemId;
    EXPECT_TRUE(onSale->GetComponent<engine::Button>()->interactable);
  }
  // A good that is neither owned nor a bundle has no tag to show.
  EXPECT_FALSE(corona->tagGameObject->GetComponent<engine::Image>()->enabled());
}

// An unarmed wheel says why, with its start button off.
TEST_F(ShopTest, TheWheelArmsOnlyWithAListForEverySlotAndSomethingToWinAndOtherwiseSaysWhy) {
  ASSERT_TRUE(LoginAs("device-unarmed"));
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  auto* wheel = shop->lootBoxGameObject->GetComponent<LootBoxScript>();
  // Lets the requests made on opening finish, so that no late answer replaces the ones fed in by
  // hand below.
  Drain();
  shop->StartLootBoxShow();
  std::string ten;
  // Ten entries, one for each slot, with weight 0 everywhere except at index 7. That makes the
  // winner certain, whatever the random draw.
  for (int i = 0; i < 10; ++i) ten += std::string(i ? ";" : "") + "['hat.chef'," + (i == 7 ? "1" : "0") + "]";
  struct Case {
    const char* what;
    nlohmann::json result;
    int winner;
    const char* says;
  };
  // The text with every weight 0 is a copy of ten in which its single ",1]" becomes ",0]", so it
  // differs from the armed case in the weight alone.
  const Case cases[] = {
      {"ten entries, one to win", "[" + ten + "]", 7, LootBoxScript::kArmedText},
      {"fewer entries than slots", "[['hat.chef',1];['hat.mago',3]]", -1, LootBoxScript::kBadContentText},
      {"every weight 0", "[" + std::string(ten).replace(ten.find(",1]"), 3, ",0]") + "]", -1,
       LootBoxScript::kBadContentText},
      {"no bracketed list", "nada", -1, LootBoxScript::kBadContentText},
      {"no function result: no spin left today", nullptr, -1, LootBoxScript::kNoSpinText},
  };
  for (const Case& c : cases) {
    // Clears the winner of the case before, so that the 7 of the first one can't be taken for the
    // result of a later one.
    wheel->indexWinner = -1;
    // Feeds an answer straight to the handler. A null result by itself means that no spin is left,
    // while a null result with an error beside it, as after this loop, means that the loading
    // failed.
    shop->OnReceivedLootBoxAndCatalogs({{"function", "GetLootBoxContet"}, {"result", c.result}});
    EXPECT_EQ(wheel->indexWinner, c.winner) << c.what;
    EXPECT_EQ(wheel->TMPAward->text, c.says) << c.what;
    EXPECT_EQ(wheel->startButton->interactable, c.winner >= 0) << c.what;
  }
  // A refusal of the function itself, and a failed request: the content did not load.
  shop->OnReceivedLootBoxAndCatalogs({{"function", "GetLootBoxContet"},
                                      {"result", nullptr},
                                      {"error", {{"error", "UnknownLootBox"}, {"message", "no loot box"}}}});
  EXPECT_EQ(wheel->TMPAward->text, LootBoxScript::kLoadFailedText);
  // Arms the wheel again, so that the failed request after it has to change both the text and the
  // button.
  shop->OnReceivedLootBoxAndCatalogs({{"function", "GetLootBoxContet"}, {"result", "[" + ten + "]"}});
  ASSERT_EQ(wheel->TMPAward->text, LootBoxScript::kArmedText);
  shop->OnErrorLootBox("status 500");
  EXPECT_EQ(wheel->TMPAward->text, LootBoxScript::kLoadFailedText);
  EXPECT_FALSE(wheel->startButton->interactable);
  // Start on the unarmed wheel sends nothing and starts no show.
  const nlohmann::json before = service->ReadInventory(PlayerId());
  wheel->ButtonStartPressed();
  Drain();
  // The button's disabled look is not enough, since the handler is called directly here: it must
  // itself refuse to start without a winner.
  EXPECT_EQ(wheel->showsStarted, 0);
  EXPECT_EQ(wheel->TMPAward->text, LootBoxScript::kLoadFailedText);
  EXPECT_EQ(service->ReadInventory(PlayerId()), before);
}

// The separator comes from the culture at the time of the call: 1500 gets a point in Spanish and a
// comma in US English, while 20 has no thousands to separate.
TEST_F(ShopTest, PriceTextsUseTheCulturesSeparatorAndTheInlineDiamantito) {
  engine::Culture::SetForTests("es_ES.UTF-8");
  EXPECT_EQ(ShopScript::PriceText(1500), "1.500 <sprite=\"ZupiEmoji\" index=1>");
  EXPECT_EQ(ShopScript::PriceText(20), "20 <sprite=\"ZupiEmoji\" index=1>");
  engine::Culture::SetForTests("en_US.UTF-8");
  EXPECT_EQ(ShopScript::PriceText(1500), "1,500 <sprite=\"ZupiEmoji\" index=1>");
}

TEST_F(ShopTest, RunningTotalAndARefusalAboveTheBalance) {
  ASSERT_TRUE(LoginAs("device-shop"));
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  // Goods by Index, three blank entries after them.
  auto& goods = shop->itemsRectangle->transform();
  // The blanks are children of the same rectangle, hence the 3 added to the number of catalog
  // goods.
  ASSERT_EQ(goods.childCount(), shop->m_shopCatalogOrdered.size() + 3);
  EXPECT_EQ(goods.GetChild(0)->gameObject()->GetComponent<ShopItemScript>()->m_ZupiCatalogItem->ItemId, "Alubia");
  // Walks the last three children. Toggling a blank must neither touch its missing catalog item
  // nor add to the cost, which is checked right after the loop.
  for (size_t i = goods.childCount() - 3; i < goods.childCount(); ++i) {
    auto* blank = goods.GetChild(i)->gameObject()->GetComponent<ShopItemScript>();
    EXPECT_FALSE(blank->m_ZupiCatalogItem);
    blank->ToggleSelectedMark();  // does nothing
  }
  EXPECT_EQ(shop->m_cost, 0);
  ASSERT_TRUE(shop->lootBoxGameObject);

  ShopItemScript* alubia = Entry(shop, "Alubia");
  ShopItemScript* burbuja = Entry(shop, "Burbuja");
  ShopItemScript* bundle = Entry(shop, "Chocolate.x5");
  ASSERT_TRUE(alubia && burbuja && bundle);
  EXPECT_EQ(bundle->tagGameObject->GetComponent<engine::Image>()->sprite, bundle->x10Icon) << "a bundle of 5";

  // Select then deselect: the banner and the total go back, the icon hides.
  alubia->ToggleSelectedMark();
  // A single bean costs 20, and the total follows each tap at once, without a request to the
  // service.
  EXPECT_EQ(shop->m_cost, 20);
  EXPECT_TRUE(shop->m_buttonIconDiamantito->enabled());
  alubia->ToggleSelectedMark();
  EXPECT_EQ(shop->m_cost, 0);
  EXPECT_FALSE(shop->m_buttonIconDiamantito->enabled());
  EXPECT_EQ(shop->m_TFitemDecription->text, ShopScript::kIdleBanner);

  // 20 + 15 + 112 = 147 against a balance of 100: shown negative in its colour, not bought.
  alubia->ToggleSelectedMark();
  burbuja->ToggleSelectedMark();
  bundle->ToggleSelectedMark();
  EXPECT_EQ(shop->m_cost, 147);
  // Sets only the device's own balance; UpdateCredit then shows 100 - 147 = -47.
  P::currentDiamantitos = 100;
  shop->UpdateCredit();
  EXPECT_EQ(shop->m_TFuserCoins->text, "-47");
  EXPECT_EQ(shop->m_TFuserCoins->color, ShopScript::kNegativeColor);
  const nlohmann::json before = service->ReadInventory(PlayerId());
  shop->BuySelectedItems();
  // Gives a purchase sent by mistake the time to arrive, so that the unchanged inventory below
  // means something.
  RunFor(1);
  Drain();
  EXPECT_EQ(service->ReadInventory(PlayerId()), before) << "nothing was bought";
  // A refusal above the balance is decided before the buying panel opens.
  EXPECT_FALSE(shop->BuyItems->activeSelf());
}

// The little hero and his bubble, on either side, cover no good, the loot box
// entry, its line, the banner or the buy button.
TEST_F(ShopTest, TheMascotStaysClearOfTheGoodsAndTheButtons) {
  ASSERT_TRUE(LoginAs("device-mascot"));
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  engine::GameObject* mascot = world().Find("/CanvasShop/MiniZupi");
  ASSERT_NE(mascot, nullptr);
  auto* mz = mascot->GetComponent<MiniZupiController>();
  std::vector<engine::GameObject*> covered;
  // Takes in every shop entry in the scene, blanks included, since an empty place in the grid must
  // stay free as well.
  for (auto* e : world().FindObjectsOfType<ShopItemScript>()) covered.push_back(e->gameObject());
  for (const char* path : {"/CanvasShop/iapLabel", "/CanvasShop/btnComprar", "/CanvasShop/btnComprar/descriptionText",
                           "/CanvasShop/btnVolver", "/CanvasShop/OverlayGameCoins"})
    covered.push_back(world().Find(path));
  // Keeps the test from passing merely because there was hardly anything to overlap.
  ASSERT_GT(covered.size(), 25u);
  // Edges that touch do not count: a rectangle from 0 to 10 and one starting at 10 fail the test
  // 10 < 10 and are apart.
  auto overlaps = [](engine::Rect a, engine::Rect b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  bool sides[2] = {false, false};
  // The side can differ from one appearance to the next, so the mascot is hidden and called again
  // until both have been seen, at most 40 times.
  for (int i = 0; i < 40 && !(sides[0] && sides[1]); ++i) {
    mz->SetZupiActive(false);
    mz->LocutionTienda();
    RunFor(0.5f);  // fully in
    // The comparison serves as the index: 1 for a positive sideX, 0 otherwise.
    sides[mz->sideX() > 0] = true;
    for (const char* part : {"Body/Picture", "Body/Bubble"}) {
      engine::Rect r = mascot->FindChild(part)->GetComponent<engine::RectTransform>()->screenRect();
      for (engine::GameObject* o : covered)
        EXPECT_FALSE(overlaps(r, o->GetComponent<engine::RectTransform>()->screenRect()))
            << part << " over " << o->name << " on side " << mz->sideX();
    }
  }
  EXPECT_TRUE(sides[0] && sides[1]);
}

// An empty selection is answered in the banner, and the buying panel stays shut.
TEST_F(ShopTest, BuyingWithNothingSelectedSaysWhatToDo) {
  ASSERT_TRUE(LoginAs("device-nothing"));
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  shop->BuySelectedItems();
  EXPECT_EQ(shop->m_TFitemDecription->text, ShopScript::kNothingSelected);
  EXPECT_NE(std::string(ShopScript::kNothingSelected).find("después"), std::string::npos);
  EXPECT_FALSE(shop->BuyItems->activeSelf());
}

// Spending every Diamantito is allowed, as at the service: the shop says what
// was bought, shows the balance and stock the inventory brought, and stays open.
TEST_F(ShopTest, ABuyOfTheWholeBalanceGoesThroughAndTheShopSaysWhatWasBought) {
  ASSERT_TRUE(LoginAs("device-exact"));
  // Takes 3 from the starting 150, so that the balance equals the 20 + 15 + 112 selected below.
  // This is the edge case: equal to the balance is allowed, one more is not.
  service->AdjustCurrency(PlayerId(), "DI", 147 - 150, "test set-up");  // 147 at the service
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  ASSERT_EQ(P::currentDiamantitos, 147);
  for (const char* id : {"Alubia", "Burbuja", "Chocolate.x5"}) Entry(shop, id)->ToggleSelectedMark();
  ASSERT_EQ(shop->m_cost, 147);
  // Read after the shop has loaded the inventory, so the checks below can count what the purchase
  // added, whatever was there before.
  const int beans = P::numItemsBeans, bubbles = P::numItemsBubble, chocolates = P::numItemsChocolat;
  shop->BuySelectedItems();
  ASSERT_TRUE(shop->BuyItems->activeSelf());
  auto* info = shop->BuyItems->FindChild("ItemsBuyInfoText")->GetComponent<engine::Text>();
  // Checked before any Drain or Step, while the service's answers are still to come.
  EXPECT_EQ(info->text, ShopScript::kBuying);
  EXPECT_FALSE(shop->BuyItems->FindChild("btnVale")->activeSelf()) << "no closing while buying";
  // Leaves 120 rounds for the purchases and for the inventory that follows them, from which the
  // balance and the stock are then updated.
  for (int i = 0; i < 120; ++i) {
    Drain();
    Step();
  }
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "ShopScene");
  EXPECT_EQ(info->text, "¡Comprado!\nAlubia mágica, Burbuja protectora, Chocolate x5");
  EXPECT_EQ(P::currentDiamantitos, 0);
  EXPECT_EQ(P::numItemsBeans, beans + 1);
  EXPECT_EQ(P::numItemsBubble, bubbles + 1);
  // A bundle adds its units to the stock, five here, and not one.
  EXPECT_EQ(P::numItemsChocolat, chocolates + 5);
  EXPECT_EQ(shop->m_cost, 0) << "the selection is cleared";
  EXPECT_EQ(shop->m_TFuserCoins->text, "0");
  EXPECT_FALSE(Entry(shop, "Alubia")->m_selectedImage->enabled());

  engine::GameObject* ok = shop->BuyItems->FindChild("btnVale");
  ASSERT_TRUE(ok->activeSelf());
  ok->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(shop->BuyItems->activeSelf());
  EXPECT_FALSE(shop->BlockingPanel->activeSelf());
  // Three more seconds show that nothing scheduled by the purchase changes the scene later.
  RunFor(3);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "ShopScene") << "the player leaves when he wants to";
}

// Goods in one selection succeed or fail separately: a refused hat must not stop the bean next to
// it from being bought.
TEST_F(ShopTest, AGoodTheServiceRefusesIsNamedAsNotBoughtAndTheRestAsBought) {
  ASSERT_TRUE(LoginAs("device-refused"));
  service->AdjustCurrency(PlayerId(), "DI", 1000, "test set-up");
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  // Bought elsewhere after the shop opened: the service refuses a second one.
  service->Purchase(PlayerId(), "hat.corona", "DI", 400, "elsewhere");
  // The entry can still be selected, because the shop filled it in before the hat was bought
  // elsewhere and has not heard of that yet.
  Entry(shop, "hat.corona")->ToggleSelectedMark();
  Entry(shop, "Alubia")->ToggleSelectedMark();
  shop->BuySelectedItems();
  for (int i = 0; i < 120; ++i) {
    Drain();
    Step();
  }
  auto* info = shop->BuyItems->FindChild("ItemsBuyInfoText")->GetComponent<engine::Text>();
  EXPECT_EQ(info->text, "¡Comprado!\nAlubia mágica\nNo se pudo comprar: Corona real");
  // 150 to start with and 1000 added make 1150; the hat bought elsewhere took 400 and the bean 20,
  // which leaves 730. The refused second hat costs nothing.
  EXPECT_EQ(P::currentDiamantitos, 1150 - 400 - 20);
  ShopItemScript* corona = Entry(shop, "hat.corona");
  // The inventory read after the purchase also corrects the outdated entry, so the hat can't be
  // tried again.
  EXPECT_TRUE(corona->m_ZupiCatalogItem->isBuyed) << "owned after all";
  EXPECT_FALSE(corona->GetComponent<engine::Button>()->interactable);
}

}  // namespace

namespace {

// Inherits PlayerId and the culture reset from ShopTest. The tests of ShopTest don't run a second
// time, because TEST_F registers a test only for the fixture it names.
class ClosetTest : public ShopTest {
 protected:
  // The closet fills up in a coroutine, so this waits up to 200 rounds for its running flag to
  // clear. As with OpenShop, the result is null when the scene has no closet.
  hatMainMenuController* OpenMenu() {
    EXPECT_TRUE(eng->LoadSceneNow("MainMenu"));
    auto* closet = world().FindObjectOfType<hatMainMenuController>();
    for (int i = 0; i < 200 && closet && closet->m_CoMatcherIsRunning; ++i) {
      Drain();
      Step();
    }
    EXPECT_TRUE(closet && !closet->m_CoMatcherIsRunning);
    return closet;
  }
  // Keeps two cases apart that look alike in the game: no stored value gives nullopt, while the
  // no-skin entry stores the text "null".
  std::optional<std::string> StoredSkin() {
    auto data = service->ReadPlayerData(PlayerId(), {"currentSkinId"})["data"];
    if (!data.contains("currentSkinId")) return std::nullopt;
    return data["currentSkinId"].get<std::string>();
  }
};

// Goes through the closet in one sequence, in which each part starts from the skin the last one
// left on. The two skins are bought before the menu opens, so the first fill already knows them as
// owned.
TEST_F(ClosetTest, ListsSkinsByIndexGreysTheOthersAndNextHatCycles) {
  ASSERT_TRUE(LoginAs("device-closet"));
  service->AdjustCurrency(PlayerId(), "DI", 1000, "test set-up");
  service->Purchase(PlayerId(), "hat.pirata", "DI", 150, "a");
  service->Purchase(PlayerId(), "compa.gato", "DI", 250, "b");
  hatMainMenuController* closet = OpenMenu();
  ASSERT_TRUE(closet);
  auto& grid = closet->ClosetGrid->transform();
  std::vector<std::string> order;
  std::vector<engine::Color> colours;
  for (size_t i = 0; i < grid.childCount(); ++i) {
    auto* info = grid.GetChild(i)->gameObject()->GetComponent<SkinInfo>();
    // Entries waiting to be destroyed are still children of the grid and would upset the expected
    // order.
    if (info->markedForDestroy()) continue;
    // An entry without a catalog item is either the no-skin choice, which counts as owned, or a
    // filler, which does not.
    order.push_back(info->m_catalogItem ? info->m_catalogItem->ItemId : (info->isBuyed ? "none" : "filler"));
    colours.push_back(info->GetComponent<engine::Image>()->color);
  }
  const std::vector<std::string> expected = {"none",       "hat.vaquero", "hat.pirata", "hat.chef",   "hat.mago",
                                             "hat.corona", "hat.bombero", "compa.gato", "compa.loro", "compa.pulpo",
                                             "filler",     "filler",      "filler"};
  ASSERT_EQ(order, expected);
  // Indexes 1 to 9 are the real skins, with the no-skin entry before them and three fillers after
  // them.
  for (size_t i = 1; i < 10; ++i) {
    bool owned = order[i] == "hat.pirata" || order[i] == "compa.gato";
    EXPECT_EQ(colours[i], owned ? SkinInfo::kOwned : SkinInfo::kNotOwned) << order[i];
  }
  EXPECT_EQ(colours[12], SkinInfo::kFiller);

  // Tapping a skin not owned does nothing; an owned one dresses the hero and is stored.
  auto entry = [&](size_t i) { return grid.GetChild(i)->gameObject()->GetComponent<SkinInfo>(); };
  // hat.vaquero, one of the greyed skins.
  entry(1)->PressedSkin();
  EXPECT_FALSE(P::skinSelected);
  entry(2)->PressedSkin();
  ASSERT_TRUE(P::skinSelected);
  EXPECT_EQ(P::skinSelected->ItemId, "hat.pirata");
  Drain();
  EXPECT_EQ(StoredSkin(), "hat.pirata");
  auto* hat = closet->hatGameObject->GetComponent<engine::Image>();
  // Dressing the hero needs no answer from the service, but the stored value does, hence the Drain
  // before it is read.
  EXPECT_TRUE(hat->enabled());
  EXPECT_EQ(hat->sprite->name(), "hats/pirata_idle");

  // The no-skin entry writes the text "null"; NextHat past the last skin sends no value at all.
  entry(0)->PressedSkin();
  Drain();
  EXPECT_FALSE(P::skinSelected);
  EXPECT_EQ(StoredSkin(), "null");
  EXPECT_FALSE(hat->enabled());

  // Inventory order decides: none -> first skin -> second -> none -> first.
  std::vector<std::string> skins;
  // The prefix of the item class marks a skin, so other goods in the inventory are left out.
  // NextHat follows this order and not that of the closet grid, which is why the expected ids are
  // collected here.
  for (const auto& item : *BackendInventory::GetPlayerInventory())
    if (item.ItemClass.rfind("hat.", 0) == 0 || item.ItemClass.rfind("compa.", 0) == 0) skins.push_back(item.ItemId);
  ASSERT_EQ(skins.size(), 2u);
  // The no-skin entry was tapped last, so the cycle starts from none: with two skins the third
  // press comes back to none and the fourth to the first skin.
  closet->NextHat();
  Drain();
  EXPECT_EQ(StoredSkin(), skins[0]);
  closet->NextHat();
  Drain();
  EXPECT_EQ(StoredSkin(), skins[1]);
  EXPECT_TRUE(hat->enabled());
  closet->NextHat();
  Drain();
  EXPECT_FALSE(P::skinSelected);
  EXPECT_EQ(StoredSkin(), std::nullopt) << "no value, not the text \"null\"";
  EXPECT_FALSE(hat->enabled());
  closet->NextHat();
  Drain();
  EXPECT_EQ(StoredSkin(), skins[0]);

  // After a restart the worn skin comes back from the backend.
  P::skinSelected.reset();
  // With the selected skin, the inventory and the login flag cleared on the device, the skin can
  // only come back through the new login.
  BackendInventory::ResetToStartValues();
  P::m_isLoginOk = false;
  ASSERT_TRUE(LoginAs("device-closet"));
  ASSERT_TRUE(P::skinSelected);
  EXPECT_EQ(P::skinSelected->ItemId, skins[0]);
}

// Moves through the arrow's timetable in small steps: the wait, the first showing, a blink, being
// blocked, and finally enough time for the remaining showings.
TEST_F(ShopTest, HintArrowShowsAfterThreeSecondsBlinksAndGoesAfterThreeShowings) {
  P::hats = {1};
  // Built before the hint, so that the path "/Blocker" has an object to name, and inactive, so
  // that it does not hide the arrow yet.
  auto blocker = Build(R"({"name": "Blocker", "active": false})");
  auto objs = Build(R"({"name": "Hint", "components": [{"type": "ArrowHat", "arrowSprite": "/Hint/Arrow",
      "arrowFrames": ["ui/icon_star_filled", "ui/icon_star_empty"], "hideArrowIfVisible": ["/Blocker"]}],
      "children": [{"name": "Arrow", "components": [{"type": "SpriteRenderer", "sprite": "ui/icon_star_filled"}]}]})");
  auto* arrow = objs[0]->GetComponent<ArrowHat>();
  // Together with the 0.2 s below this brackets the delay: still hidden at 2.9 s, shown by 3.1 s.
  RunFor(2.9f);
  EXPECT_FALSE(arrow->arrowShown());
  RunFor(0.2f);
  EXPECT_TRUE(arrow->arrowShown()) << "first shown 3 s after start";
  int frame = arrow->m_currentFrame;
  // Slightly more than one blink of 0.25 s and well below two. With only two frames, a second
  // change would bring back the first and hide the blink.
  RunFor(0.27f);
  EXPECT_NE(arrow->m_currentFrame, frame) << "blinks every 0.25 s";
  blocker[0]->SetActive(true);
  Step();
  EXPECT_FALSE(arrow->arrowShown()) << "hidden while a blocking object is active";
  blocker[0]->SetActive(false);
  // Long enough for all showings to run out. Only the arrow object goes; the component on its
  // parent remains, so its counter can still be read.
  RunFor(40);
  EXPECT_EQ(arrow->m_numTimesShowed, 3);
  EXPECT_FALSE(world().Find("Hint/Arrow")) << "gone after its third showing";
}

}  // namespace
