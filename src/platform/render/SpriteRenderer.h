// SpriteRenderer: draws one sprite at its object's transform, centred on the
// object's position, tinted by `color`, optionally mirrored.
#pragma once

#include "platform/render/RendererComponent.h"
#include "platform/render/Sprite.h"

struct SDL_FRect;
struct SDL_Color;

namespace engine {

class SpriteRenderer : public RendererComponent {
  ZUPI_COMPONENT(SpriteRenderer)
 public:
  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;

  // ---- scene data --------------------------------------------------------------
  Sprite* sprite = nullptr;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  static void Fields(FieldList& f) {
    RendererComponent::Fields(f);
    f("sprite", &SpriteRenderer::sprite)("color", &SpriteRenderer::color)("flipX", &SpriteRenderer::flipX)(
        "flipY", &SpriteRenderer::flipY);
  }

 private:
  void DrawOnCpu(DrawContext& ctx, const SDL_FRect& dst, double degrees, bool mirrorX, bool mirrorY, SDL_Color c);
};

}  // namespace engine
