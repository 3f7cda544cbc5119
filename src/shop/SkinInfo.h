// One closet entry: a hat or companion from the catalog (owned: tappable and
// in full colour; not owned: greyed), the no-skin entry, or an invisible
// filler. A tap on an owned entry dresses the menu hero, remembers the worn
// skin in the profile and as the player-data value "currentSkinId", and
// closes the hat selector.
#pragma once

#include <optional>

#include "platform/Fields.h"
#include "platform/backend/Records.h"

namespace zupi {

class ClosetMenu;

class SkinInfo : public engine::Component {
  ZUPI_COMPONENT(SkinInfo)
 public:
  static void Fields(engine::FieldList& f);
  void Awake() override;
  void Start() override;

  void SetSkinInfo(bool isInInventory, const std::optional<engine::backend::CatalogItem>& item);
  void MakeDummy();
  void PressedSkin();

  static constexpr engine::Color kOwned{1, 1, 1, 1};
  static constexpr engine::Color kNotOwned{132 / 255.f, 132 / 255.f, 132 / 255.f, 100 / 255.f};
  static constexpr engine::Color kFiller{1, 1, 1, 0};

  bool isBuyed = false;
  ClosetMenu* menuScript = nullptr;  // found again on every start (scene-scoped)
  engine::Ref<engine::GameObject> skinAssetPrefab;
  std::optional<engine::backend::CatalogItem> m_catalogItem;

 private:
  void FindMenu();
  bool m_listening = false;
};

}  // namespace zupi
