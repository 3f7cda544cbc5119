// A full-screen pass on the camera: once the world is drawn, the picture is
// copied to the screen through `EffectMaterial` (the swaying "drunk" look).
//
// Lifecycle: registered with the renderer while enabled and active, removed
// when disabled or destroyed; without a renderer (logic tests) it is inert.
#pragma once

#include "platform/Fields.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace zupi {

class DrunkImageEffect : public engine::Component, public engine::ImageEffect {
  ZUPI_COMPONENT(DrunkImageEffect)
 public:
  static void Fields(engine::FieldList& f);

  void OnEnable() override;
  void OnDisable() override;

  bool effectActive() const override { return isActiveAndEnabled(); }
  void RenderImage(engine::Renderer& renderer, SDL_Texture* source) override;

  engine::MaterialRef EffectMaterial;

 private:
  engine::Renderer* m_registeredWith = nullptr;
};

}  // namespace zupi
