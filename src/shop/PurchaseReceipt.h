// What a purchase of several goods brought the player. The purchases answer
// one by one inside the backend layer, so the shop reads the outcome where
// it lands: in the inventory downloaded after them, against the one held
// before. Each good needs its units there (a bundle those of its contents);
// the units that arrived are handed to the largest needs first, so a bought
// bundle is never credited to a single unit that failed beside it.
#pragma once

#include <string>
#include <vector>

#include "online/ZupiCatalogItem.h"
#include "platform/backend/Records.h"

namespace zupi {

struct PurchaseReceipt {
  // Display names (the item id when there is none), in selection order.
  std::vector<std::string> bought;
  std::vector<std::string> missing;
};

PurchaseReceipt ReadPurchaseReceipt(const std::vector<ZupiCatalogItem>& selection,
                                    const std::vector<engine::backend::ItemInstance>& before,
                                    const std::vector<engine::backend::ItemInstance>& after);

// "¡Comprado!" with the goods, then what could not be bought, if anything.
std::string ReceiptText(const PurchaseReceipt& receipt);

}  // namespace zupi
