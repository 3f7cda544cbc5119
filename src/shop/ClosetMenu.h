// What the closet asks of the menu it lives in: put a skin picture on the
// menu hero (none takes it off) and close the hat selector window. The main
// menu implements it; the closet finds it among the scene's components.
#pragma once

namespace engine {
class Sprite;
}

namespace zupi {

class ClosetMenu {
 public:
  virtual ~ClosetMenu() = default;
  virtual void ChangeHat(engine::Sprite* skinSprite) = 0;
  virtual void HideHatSelector() = 0;
};

}  // namespace zupi
