// UIAnimatedElement: plays a list of sprites on an interface image (or raw
// image) at `speed` seconds per frame, looping. With `randomize` each copy
// runs at its own pace from its own frame, so a row of them does not blink
// in step. Without sprites the image is never touched.
//
// Lifecycle: set up when it wakes (Reset does it again, e.g. after the
// sprite list changed); advances every frame on game time; Flush hides the
// image and stops.
#pragma once

#include <vector>

#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace engine {
class Image;
class RawImage;
}  // namespace engine

namespace zupi {

class UIAnimatedElement : public engine::Component {
  ZUPI_COMPONENT(UIAnimatedElement)
 public:
  void Awake() override;
  void Update() override;
  void Reset();
  void Flush();

  static void Fields(engine::FieldList& f);

  float speed = 0.12f;
  bool randomize = false;
  std::vector<engine::Sprite*> sprites;
  engine::Ref<engine::Image> image;
  int curIdx = 0;
  float curTime = 0;
  bool valid = false;

 private:
  void Show(engine::Sprite* s);
  void SetColor(engine::Color c);

  engine::Ref<engine::RawImage> m_rawImage;
  float m_baseSpeed = -1;
};

}  // namespace zupi
