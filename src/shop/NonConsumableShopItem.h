// Marks a shop picture of a hat the profile's hat list records as bought:
// half transparent, with the entry's tag shown.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Image;
}

namespace zupi {

class NonConsumableShopItem : public engine::Component {
  ZUPI_COMPONENT(NonConsumableShopItem)
 public:
  enum class ConsumableType { None = 0, Hat = 1, Skin = 2 };
  static void Fields(engine::FieldList& f);
  void Start() override;

  engine::Ref<engine::Image> itemImage;
  ConsumableType consumable = ConsumableType::None;
  int consumableIndex = 0;
};

}  // namespace zupi
