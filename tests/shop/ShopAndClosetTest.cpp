// The shop and the closet against the in-process service: prices, the running
// total, buying, owned entries, the closet's order and greying, NextHat, the
// hint arrow.
#include <gtest/gtest.h>

#include "frontend/MenuFunctionallity.h"
#include "online/BackendInventory.h"
#include "platform/ui/Culture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "shop/ArrowHat.h"
#include "shop/ShopItemScript.h"
#include "shop/ShopScript.h"
#include "shop/SkinInfo.h"
#include "shop/hatMainMenuController.h"
#include "support/OnlineFixture.h"

using namespace zupi;
using P = ProfsAndPrefs;

namespace {

class ShopTest : public testsupport::OnlineTest {
 protected:
  void TearDown() override {
    engine::Culture::Reset();
    OnlineTest::TearDown();
  }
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
  ShopItemScript* Entry(ShopScript* shop, const std::string& itemId) {
    for (auto* e : world().FindObjectsOfType<ShopItemScript>())
      if (e->m_ZupiCatalogItem && e->m_ZupiCatalogItem->ItemId == itemId &&
          e->transform().parent() == &shop->itemsRectangle->transform())
        return e;
    ADD_FAILURE() << "no entry " << itemId;
    return nullptr;
  }
  std::string PlayerId() { return P::LoginBackendId; }
};

TEST_F(ShopTest, PriceTextsUseTheCulturesSeparatorAndTheInlineDiamantito) {
  engine::Culture::SetForTests("es_ES.UTF-8");
  EXPECT_EQ(ShopScript::PriceText(1500), "1.500 <sprite=\"ZupiEmoji\" index=1>");
  EXPECT_EQ(ShopScript::PriceText(20), "20 <sprite=\"ZupiEmoji\" index=1>");
  engine::Culture::SetForTests("en_US.UTF-8");
  EXPECT_EQ(ShopScript::PriceText(1500), "1,500 <sprite=\"ZupiEmoji\" index=1>");
}

TEST_F(ShopTest, RunningTotalRefusalsAndABuyThatReachesTheService) {
  ASSERT_TRUE(LoginAs("device-shop"));
  ShopScript* shop = OpenShop();
  ASSERT_TRUE(shop);
  // Goods by Index, three blank entries after them.
  auto& goods = shop->itemsRectangle->transform();
  ASSERT_EQ(goods.childCount(), shop->m_shopCatalogOrdered.size() + 3);
  EXPECT_EQ(goods.GetChild(0)->gameObject()->GetComponent<ShopItemScript>()->m_ZupiCatalogItem->ItemId, "Alubia");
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
  P::currentDiamantitos = 100;
  shop->UpdateCredit();
  EXPECT_EQ(shop->m_TFuserCoins->text, "-47");
  EXPECT_EQ(shop->m_TFuserCoins->color, ShopScript::kNegativeColor);
  const nlohmann::json before = service->ReadInventory(PlayerId());
  shop->BuySelectedItems();
  P::currentDiamantitos = 147;  // exactly the total: refused too
  shop->UpdateCredit();
  EXPECT_EQ(shop->m_TFuserCoins->color, engine::Color::White());
  shop->BuySelectedItems();
  EXPECT_EQ(shop->m_TFitemDecription->text, ShopScript::kExactBalance);
  RunFor(2);
  Drain();
  EXPECT_EQ(service->ReadInventory(PlayerId()), before) << "nothing was bought";
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "ShopScene");

  // With the balance above the total the selection is bought, the inventory
  // downloaded again, and the shop returns to the menu.
  service->AdjustCurrency(PlayerId(), "DI", 200, "test set-up");  // 350 at the service
  P::currentDiamantitos = 350;
  const int beans = P::numItemsBeans, bubbles = P::numItemsBubble, chocolates = P::numItemsChocolat;
  shop->BuySelectedItems();
  for (int i = 0; i < 120; ++i) {
    Drain();
    Step();
  }
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
  EXPECT_EQ(P::currentDiamantitos, 350 - 147);
  EXPECT_EQ(P::numItemsBeans, beans + 1);
  EXPECT_EQ(P::numItemsBubble, bubbles + 1);
  EXPECT_EQ(P::numItemsChocolat, chocolates + 5);
}

}  // namespace
