#include "platform/render/SpriteRenderer.h"

#include <SDL.h>

#include <cmath>

#include "platform/render/DrawContext.h"
#include "platform/render/Renderer.h"

namespace engine {

ZUPI_REGISTER(SpriteRenderer)

namespace {
Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

Bounds SpriteRenderer::bounds() const {
  Vector3 p = transform().position();
  if (!sprite) return Bounds(p, {0, 0, 0});
  Vector3 s = transform().lossyScale();
  float w = sprite->size().x * std::fabs(s.x), h = sprite->size().y * std::fabs(s.y);
  float r = transform().rotation() * Mathf::Deg2Rad;
  float c = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
  return Bounds(p, {w * c + h * sn, w * sn + h * c, 0});
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  if (!sprite || color.a <= 0) return;
  Vector3 s = transform().lossyScale();
  float w = sprite->size().x * std::fabs(s.x) * ctx.pixelsPerUnit;
  float h = sprite->size().y * std::fabs(s.y) * ctx.pixelsPerUnit;
  if (w < 0.5f || h < 0.5f) return;
  bool silhouette = sharedMaterial && sharedMaterial->shader == "GUI/Text Shader";
  int tw = static_cast<int>(std::ceil(w)), th = static_cast<int>(std::ceil(h));
  SDL_Texture* tex = silhouette ? sprite->SilhouetteFor(tw, th) : sprite->TextureFor(tw, th);
  if (!tex) return;
  Color tint = sharedMaterial ? Multiply(color, sharedMaterial->color()) : color;
  SDL_Color c = ToSDL(tint);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_FPoint centre = ctx.ToTarget(transform().position());
  if (squash.x != 1 || squash.y != 1) {
    Vector3 p = transform().position();
    SDL_FPoint pivot = ctx.ToTarget({p.x + squashPivot.x, p.y + squashPivot.y, p.z});
    centre = {pivot.x + (centre.x - pivot.x) * squash.x, pivot.y + (centre.y - pivot.y) * squash.y};
    w *= squash.x;
    h *= squash.y;
  }
  SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  int flip = SDL_FLIP_NONE;
  if (flipX != (s.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (flipY != (s.y < 0)) flip |= SDL_FLIP_VERTICAL;
  // World rotation is counter-clockwise; SDL's angle turns clockwise on screen.
  SDL_RenderCopyExF(ctx.sdl, tex, nullptr, &dst, -transform().rotation(), nullptr, static_cast<SDL_RendererFlip>(flip));
}

}  // namespace engine
