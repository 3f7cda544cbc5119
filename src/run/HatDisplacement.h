// Draws the hat of the chosen skin over the hero, picking the picture that
// matches his current clip.
#pragma once

#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}

namespace zupi {

class AcelerometerInput;

struct HatSprites {
  std::string hatName;  // the catalog item class of the skin
  engine::Sprite* walk = nullptr;
  engine::Sprite* idle = nullptr;
  engine::Sprite* fire = nullptr;
  engine::Sprite* fireLeft = nullptr;
  engine::Sprite* fart = nullptr;
};

class HatDisplacement : public engine::Component {
  ZUPI_COMPONENT(HatDisplacement)
 public:
  engine::Ref<engine::GameObject> Zupi;
  std::vector<HatSprites> hats;
  int m_hatNumber = -1;
  engine::Vector3 m_basePosition{};
  engine::Vector3 m_framePosition{};
  engine::Sprite* m_frameSprite = nullptr;
  engine::Ref<AcelerometerInput> m_playerScript;
  engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
  bool m_putHat = false;
  bool m_knockedOff = false;  // a skin arriving later must not bring a lost hat back

  static void Fields(engine::FieldList& f);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void HideHat();
  // Picks the hat of the skin the profile has chosen (also when the worn
  // skin arrives from the service after the run started).
  void WearChosenSkin();
};

}  // namespace zupi

namespace engine {
template <>
struct FieldTraits<zupi::HatSprites> {
  static void Read(zupi::HatSprites& v, const Json& j, LoadContext& ctx);
  static Json Write(const zupi::HatSprites& v);
  static void Copy(zupi::HatSprites& d, const zupi::HatSprites& s, const CloneContext&) { d = s; }
};
}  // namespace engine
