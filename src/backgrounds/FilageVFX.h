// The screen-crack overlay over the camera: shown when the hero dies by
// falling or hitting the screen, faded in after an optional delay.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class FilageVFX : public engine::Component {
  ZUPI_COMPONENT(FilageVFX)
 public:
  float fadeTime = 0.25f;
  static void Fields(engine::FieldList& f) { f("fadeTime", &FilageVFX::fadeTime); }

  void Start() override;
  void ShowFilage(float delay);
  void HideFilage();
  bool shown() const { return m_shown; }

 private:
  engine::Task FadeIn(float delay);
  void SetAlpha(float a);
  bool m_shown = false;
};

}  // namespace zupi
