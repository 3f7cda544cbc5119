// What a purchase of several goods brought, read from the inventory before
// and after it.
#include <gtest/gtest.h>

#include "shop/PurchaseReceipt.h"

using namespace zupi;
using engine::backend::ItemInstance;

namespace {

// A bundle lists the id of its content once per unit, so bundleOf 5 gives five equal ids; 0 leaves
// the list empty, as for a plain good.
ZupiCatalogItem Good(const std::string& id, const std::string& name, int bundleOf = 0, const std::string& of = "") {
  ZupiCatalogItem g;
  g.ItemId = id;
  g.DisplayName = name;
  g.BundledItems.assign(static_cast<size_t>(bundleOf), of);
  return g;
}

// Without a value for uses the item has no count, as with the hats below, and holding it is all
// there is to tell.
ItemInstance Held(const std::string& id, std::optional<int> uses) {
  ItemInstance i;
  i.ItemId = id;
  i.RemainingUses = uses;
  return i;
}

// Goods of one kind share the units gained. From 2 beans to 7 is a gain of 5, which covers the
// bundle of five but not the single bean as well; from 2 to 8 is a gain of 6 and covers both.
// Units are summed over instances, so 2 and 1 in separate ones count as 3, a gain of 1.
TEST(PurchaseReceiptTest, GoodsAreBoughtWhenTheirUnitsArrived) {
  const ZupiCatalogItem bean = Good("Alubia", "Alubia mágica");
  const ZupiCatalogItem beans5 = Good("Alubia.x5", "Alubia mágica x5", 5, "Alubia");
  const ZupiCatalogItem hat = Good("hat.mago", "Sombrero de mago");
  const std::vector<ItemInstance> before = {Held("Alubia", 2), Held("hat.pirata", std::nullopt)};
  struct Case {
    const char* what;
    std::vector<ZupiCatalogItem> selection;
    std::vector<ItemInstance> after;
    // Display names in the order of the selection, which the vector comparison below checks too.
    std::vector<std::string> bought, missing;
  };
  const Case cases[] = {
      {"everything arrived",
       {bean, hat},
       {Held("Alubia", 2), Held("Alubia", 1), Held("hat.pirata", std::nullopt), Held("hat.mago", std::nullopt)},
       {"Alubia mágica", "Sombrero de mago"},
       {}},
      {"nothing arrived", {bean, hat}, before, {}, {"Alubia mágica", "Sombrero de mago"}},
      {"only the bundle of two of a kind",
       {bean, beans5},
       {Held("Alubia", 7), Held("hat.pirata", std::nullopt)},
       {"Alubia mágica x5"},
       {"Alubia mágica"}},
      {"both of a kind, uses added to one instance",
       {bean, beans5},
       {Held("Alubia", 8), Held("hat.pirata", std::nullopt)},
       {"Alubia mágica", "Alubia mágica x5"},
       {}},
      {"a name-less good goes by its id", {Good("hat.chef", "")}, before, {}, {"hat.chef"}},
  };
  for (const Case& c : cases) {
    PurchaseReceipt r = ReadPurchaseReceipt(c.selection, before, c.after);
    EXPECT_EQ(r.bought, c.bought) << c.what;
    EXPECT_EQ(r.missing, c.missing) << c.what;
  }
}

// Each half appears only when it has names: with nothing missing there is no second line, and with
// nothing bought the text starts at the refusal without an empty heading or line break.
TEST(PurchaseReceiptTest, TheTextSaysBoughtThenNotBought) {
  EXPECT_EQ(ReceiptText({{"Alubia mágica", "Chocolate x5"}, {}}), "¡Comprado!\nAlubia mágica, Chocolate x5");
  EXPECT_EQ(ReceiptText({{"Alubia mágica"}, {"Corona real"}}),
            "¡Comprado!\nAlubia mágica\nNo se pudo comprar: Corona real");
  EXPECT_EQ(ReceiptText({{}, {"Corona real", "Gata Misi"}}), "No se pudo comprar: Corona real, Gata Misi");
}

}  // namespace
