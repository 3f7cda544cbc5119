// The broken-screen overlay over the camera: when the hero is thrown at the
// view it waits the given time, then flickers through the cracked-glass
// frames and shakes a little until it is hidden again. Reached as the
// camera's `filageSpriteLayer`.
//
// Lifecycle: hidden from wake; ShowFilage starts a wait owned by this
// component; HideFilage hides it at any moment (also during the wait).
#pragma once

#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace zupi {

class FilageVFX : public engine::Component {
  ZUPI_COMPONENT(FilageVFX)
 public:
  static void Fields(engine::FieldList& f);

  void Awake() override;
  void Update() override;

  void ShowFilage(float time);
  void HideFilage();
  bool IsFilageOn() const { return m_isFilageActive; }
  // Activates or deactivates every active platform group, enemy, pickup and
  // background element.
  static void ChageGroupElementsVisibility(bool show);
  engine::Task LaunchFilages(float waitTime);

  std::vector<engine::Sprite*> spriteImages;

 private:
  void ShowNextFrame();
  void SetRendererShown(bool shown);

  bool m_isFilageActive = false;
  engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
  float m_speed = 0.03f;
  float m_lastChangeTime = 0;
  int m_currentIndex = 0;
};

// The tags that the crack effects hide and show.
inline const std::vector<std::string>& FilageGroupTags() {
  static const std::vector<std::string> tags{"platformGroup", "enemy", "item", "bkgElement"};
  return tags;
}

}  // namespace zupi
