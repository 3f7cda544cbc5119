// One level button of the adventure map: shows the level's number and its
// state (locked, or unlocked with 0 to 3 stars) and loads the level's scene
// when pressed, if unlocked. A press on a locked one only answers with the
// lock's sound and a shake of the button (the sound alone when motion is
// reduced).
//
// The look is five sprites indexed by stars + 1 (locked first). A locked
// button's number moves 0.12 world units to the left, clear of the lock the
// locked picture draws on its right.
//
// Lifecycle: scene component of the map. Start marks the profile as being in
// adventure mode; SetData may be called before or after Start (the map's
// start sets every button).
#pragma once

#include <string>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace zupi {

class uiButtonWolrdLevel : public engine::Component {
  ZUPI_COMPONENT(uiButtonWolrdLevel)
 public:
  engine::Ref<engine::Text> m_levelNumber;
  engine::Ref<engine::Image> m_buttonImage;
  engine::Sprite* baseOff = nullptr;
  engine::Sprite* baseOn00 = nullptr;
  engine::Sprite* baseOn01 = nullptr;
  engine::Sprite* baseOn02 = nullptr;
  engine::Sprite* baseOn03 = nullptr;
  std::vector<engine::Sprite*> m_spriteButtons;
  int level = 1;
  int stars = -1;  // -1 locked, 0..3 unlocked with that many stars
  std::string SceneName;

  // How far a locked level's number sits left of an unlocked one's (world units).
  static constexpr float kLockedTextShift = 0.12f;
  // The locked button's shake: seconds, reference pixels, swings per second.
  static constexpr float kShakeTime = 0.4f, kShakeAmplitude = 12.f, kShakeRate = 9.f;

  static void Fields(engine::FieldList& f);
  void Start() override;

  void SetData(int levelNumber, int numStars);
  int GetNumLevel() const { return level; }
  int GetNumStarts() const { return stars; }
  void LoadSceneAtPress();
  void LoadSpriteDataToArray();

  bool isShaking() const { return m_shakeUntil > 0; }

 private:
  void PlaceNumber(engine::GameObject* label, bool locked);
  void RefuseLocked();
  engine::Task Shake();
  bool m_haveTextHome = false;
  engine::Vector2 m_textHome{};
  engine::Vector2 m_shakeHome{};
  float m_shakeUntil = 0;  // real time; 0 while still
};

}  // namespace zupi
