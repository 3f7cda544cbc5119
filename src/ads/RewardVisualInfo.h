// What the reward window shows, as a value record: callbacks change it, the
// window applies it once a frame when it has changed.
#pragma once

#include <string>

namespace engine {
class Sprite;
}

namespace zupi {

class RewardVisualInfo {
 public:
  bool hasChange = false;
  std::string header, description, name;
  engine::Sprite* image = nullptr;
  bool btnInteractable = false, btnEnable = false, showPanel = false;
  std::string rewardId, placementId;
  bool grantItem = false;

  bool IsDirty() const { return hasChange; }
  void IsDirty(bool v) { hasChange = v; }
  void Header(const std::string& v) { header = v, hasChange = true; }
  void Description(const std::string& v) { description = v, hasChange = true; }
  void Name(const std::string& v) { name = v, hasChange = true; }
  void ImageSprite(engine::Sprite* v) { image = v, hasChange = true; }
  void BtnInteractable(bool v) { btnInteractable = v, hasChange = true; }
  void BtnEnable(bool v) { btnEnable = v, hasChange = true; }
  void ShowPanel(bool v) { showPanel = v, hasChange = true; }
  void RewardId(const std::string& v) { rewardId = v; }
  void PlacementId(const std::string& v) { placementId = v; }
  void GrantItem(bool v) {
    grantItem = v;
    if (v) hasChange = true;
  }
};

}  // namespace zupi
