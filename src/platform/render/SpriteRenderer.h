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
  bool DrawCoveringTarget(DrawContext& ctx) override;

  // ---- scene data --------------------------------------------------------------
  Sprite* sprite = nullptr;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  // ---- run time only (not scene data) ---------------------------------------------
  // A squash or stretch of the drawn picture alone (the transform, and so
  // colliders and children, stay as they are), about a point `squashPivot`
  // world units from the object's position. The picture keeps the raster of
  // its unsquashed size, stretched, so squashing costs no new rasterising.
  Vector2 squash{1, 1};
  Vector2 squashPivot{0, 0};

  static void Fields(FieldList& f);

 private:
  void DrawOnCpu(DrawContext& ctx, const SDL_FRect& dst, double degrees, bool mirrorX, bool mirrorY, SDL_Color c);
  static void CopyRaster(DrawContext& ctx, const Sprite::Raster& r, int x, int y, SDL_Color c);
};

}  // namespace engine
