// The image effect that draws the screen shake (ScreenShake): once the world
// is drawn, the picture is copied to the screen a little enlarged and offset,
// so no edge shows. Left out while the reduced-motion option is on.
//
// Lifecycle: registered with the renderer while enabled and active (on the
// main camera of a run scene), removed when disabled or destroyed; without a
// renderer (logic tests) it only lets the shake die down.
#pragma once

#include "platform/Fields.h"
#include "platform/render/Renderer.h"

namespace zupi {

class ScreenShakeEffect : public engine::Component, public engine::ImageEffect {
  ZUPI_COMPONENT(ScreenShakeEffect)
 public:
  static void Fields(engine::FieldList&) {}

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  bool effectActive() const override;
  void RenderImage(engine::Renderer& renderer, SDL_Texture* source) override;

 private:
  engine::Renderer* m_registeredWith = nullptr;
};

}  // namespace zupi
