// ControlsHint: tells a new player how to steer and shoot, at the start of
// his first runs (while he has no best score yet) in the endless mode: the
// keys on a desktop, the tilt on a phone. It shows for `showSeconds`, or until
// the hero has climbed `climbToHide` units or died, then fades out over
// `fadeSeconds` (real time) and switches its object off. Experienced players never see it.
//
// Lifecycle: decides at Start (and switches its object off when it is not
// wanted); the fade is a timed sequence owned by the component.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/Fields.h"

namespace engine {
class Graphic;
class Text;
}  // namespace engine

namespace zupi {

class ControlsHint : public engine::Component {
  ZUPI_COMPONENT(ControlsHint)
 public:
  void Start() override;
  static void Fields(engine::FieldList& f);

  // The hint's words for this platform.
  static std::string HintText(bool mobile);

  engine::Ref<engine::Text> label;
  float showSeconds = 6;
  float climbToHide = 6;
  float fadeSeconds = 0.6f;

 private:
  engine::Task ShowThenFade();
  void SetAlpha(float a);
  // Keys only (never dereferenced): the opacity each graphic started with.
  std::unordered_map<const engine::Graphic*, float> m_fullAlpha;
};

}  // namespace zupi
