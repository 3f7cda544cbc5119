// A blinking hint arrow that points at the hat selector button: shown only
// when the profile holds hats, first 2 showing times after start, blinking
// through its frames, then again after random pauses, tilting between two
// angles; gone after its third showing. Hidden while any object of
// hideArrowIfVisible is active. The arrow's picture is a sprite renderer or
// an interface image on arrowSprite.
#pragma once

#include <vector>

#include "platform/Fields.h"
#include "platform/render/Sprite.h"

namespace zupi {

class ArrowHat : public engine::Component {
  ZUPI_COMPONENT(ArrowHat)
 public:
  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  bool arrowShown() const;

  std::vector<engine::Sprite*> arrowFrames;
  engine::Ref<engine::GameObject> arrowSprite;
  std::vector<engine::Ref<engine::GameObject>> hideArrowIfVisible;
  std::vector<float> m_validRotations{-30, 30};
  int m_currentRotationIndex = 0;
  int m_currentFrame = 0;
  bool m_showArrow = false;
  float m_nextTimeShowing = 0;
  float m_showUntil = 0;
  float m_nextBlink = 0;
  float m_timeShowing = 1.5f;
  float m_blinkTime = 0.25f;
  int m_numTimesShowed = 0;
  int m_maxTimeShowed = 3;

 private:
  void NextFrame();
  void NextRotation();
  void Show(bool on);
};

}  // namespace zupi
