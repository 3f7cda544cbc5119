#include "platform/render/SpriteRenderer.h"

#include <SDL.h>

#include <cmath>
#include <optional>

#include "platform/FieldTraits.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/Resample.h"

namespace engine {

ZUPI_REGISTER(SpriteRenderer)

void SpriteRenderer::Fields(FieldList& f) {
  RendererComponent::Fields(f);
  f("sprite", &SpriteRenderer::sprite)("color", &SpriteRenderer::color)("flipX", &SpriteRenderer::flipX)(
      "flipY", &SpriteRenderer::flipY);
}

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

namespace {
// Where and how a sprite renderer's picture lands on the target this frame.
struct Placement {
  SDL_FRect dst{};
  int tw = 0, th = 0;  // the picture's size before any squash
  SDL_Color c{};
  double degrees = 0;
  bool mirrorX = false, mirrorY = false, silhouette = false;
};

std::optional<Placement> Place(const SpriteRenderer& r, const DrawContext& ctx) {
  if (!r.sprite || r.color.a <= 0) return std::nullopt;
  Vector3 s = r.transform().lossyScale();
  float w = r.sprite->size().x * std::fabs(s.x) * ctx.pixelsPerUnit;
  float h = r.sprite->size().y * std::fabs(s.y) * ctx.pixelsPerUnit;
  if (w < 0.5f || h < 0.5f) return std::nullopt;
  Placement p;
  p.silhouette = r.sharedMaterial && r.sharedMaterial->shader == "GUI/Text Shader";
  p.tw = static_cast<int>(std::ceil(w)), p.th = static_cast<int>(std::ceil(h));
  p.c = ToSDL(r.sharedMaterial ? Multiply(r.color, r.sharedMaterial->color()) : r.color);
  SDL_FPoint centre = ctx.ToTarget(r.transform().position());
  if (r.squash.x != 1 || r.squash.y != 1) {
    Vector3 at = r.transform().position();
    SDL_FPoint pivot = ctx.ToTarget({at.x + r.squashPivot.x, at.y + r.squashPivot.y, at.z});
    centre = {pivot.x + (centre.x - pivot.x) * r.squash.x, pivot.y + (centre.y - pivot.y) * r.squash.y};
    w *= r.squash.x;
    h *= r.squash.y;
  }
  p.dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  p.mirrorX = r.flipX != (s.x < 0), p.mirrorY = r.flipY != (s.y < 0);
  // World rotation is counter-clockwise; SDL's angle turns clockwise on screen.
  p.degrees = -std::fmod(static_cast<double>(r.transform().rotation()), 360.0);
  if (p.degrees < 0) p.degrees += 360.0;
  if (p.degrees == 360.0) p.degrees = 0;
  return p;
}
}  // namespace

// A backdrop whose exact raster is opaque and covers the whole target makes
// the camera's clear needless: drawn here, it says so (a full-screen clear
// costs more than the copy).
bool SpriteRenderer::DrawCoveringTarget(DrawContext& ctx) {
  std::optional<Placement> p = Place(*this, ctx);
  if (!p || p->silhouette || p->degrees != 0 || p->mirrorX || p->mirrorY || !ctx.renderer || !ctx.renderer->software())
    return false;
  const SDL_Color& c = p->c;
  if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) return false;
  int x = static_cast<int>(p->dst.x), y = static_cast<int>(p->dst.y);
  int w = static_cast<int>(p->dst.w), h = static_cast<int>(p->dst.h);
  if (x > 0 || y > 0 || x + w < ctx.targetW || y + h < ctx.targetH) return false;
  const Sprite::Raster* r = sprite->StableRasterFor(w, h, 0, false, false, ctx.renderer->framesDrawn());
  if (!r || !r->opaque || r->offsetX != 0 || r->offsetY != 0) return false;
  CopyRaster(ctx, *r, x, y, c);
  return true;
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  std::optional<Placement> placed = Place(*this, ctx);
  if (!placed) return;
  const SDL_FRect dst = placed->dst;
  const int tw = placed->tw, th = placed->th;
  SDL_Color c = placed->c;
  const bool silhouette = placed->silhouette, mirrorX = placed->mirrorX, mirrorY = placed->mirrorY;
  const double degrees = placed->degrees;
  bool plain = degrees == 0 && !mirrorX && !mirrorY;

  if (ctx.renderer && ctx.renderer->software() && !silhouette) {
    DrawOnCpu(ctx, dst, degrees, mirrorX, mirrorY, c);
    return;
  }
  SDL_Texture* tex = silhouette ? sprite->SilhouetteFor(tw, th) : sprite->TextureFor(tw, th);
  if (!tex) return;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  if (plain) {
    SDL_RenderCopyF(ctx.sdl, tex, nullptr, &dst);
    return;
  }
  int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
  SDL_RenderCopyExF(ctx.sdl, tex, nullptr, &dst, degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// Blending an opaque pixel at full alpha changes nothing, and a plain copy
// is several times cheaper: an opaque raster is copied, one with an opaque
// core has that core copied and the parts around it blended.
void SpriteRenderer::CopyRaster(DrawContext& ctx, const Sprite::Raster& r, int x, int y, SDL_Color c) {
  SDL_SetTextureColorMod(r.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(r.texture, c.a);
  bool plain = c.a == 255 && c.r == 255 && c.g == 255 && c.b == 255;
  if (!plain || r.opaque || r.coreW <= 0) {
    SDL_SetTextureBlendMode(r.texture, r.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ctx.renderer->Copy(r.texture, nullptr, {x, y, r.w, r.h});
    return;
  }
  auto part = [&](int px, int py, int pw, int ph) {
    if (pw <= 0 || ph <= 0) return;
    SDL_Rect from{px, py, pw, ph};
    ctx.renderer->Copy(r.texture, &from, {x + px, y + py, pw, ph});
  };
  SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
  part(0, 0, r.w, r.coreY);
  part(0, r.coreY + r.coreH, r.w, r.h - r.coreY - r.coreH);
  part(0, r.coreY, r.coreX, r.coreH);
  part(r.coreX + r.coreW, r.coreY, r.w - r.coreX - r.coreW, r.coreH);
  SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_NONE);
  part(r.coreX, r.coreY, r.coreW, r.coreH);
}

// The software renderer stretches every draw whose size is not the
// texture's, and turns or mirrors through a temporary surface per draw. A
// drawing that holds still from frame to frame gets its own raster, made
// once, so each frame is a plain copy; one that changes every frame (a
// spinning overlay) is resampled here, only over the part on screen.
void SpriteRenderer::DrawOnCpu(DrawContext& ctx, const SDL_FRect& dst, double degrees, bool mirrorX, bool mirrorY,
                               SDL_Color c) {
  // Whole pixels, as SDL's software renderer places a copy.
  int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
  int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  if (w <= 0 || h <= 0) return;
  bool plain = degrees == 0 && !mirrorX && !mirrorY;
  // A steady tint (colour and alpha) goes into the raster too: SDL blends a
  // tinted copy on a much slower path than a plain one. One that changes
  // from frame to frame tints the untinted raster at each copy.
  uint64_t frame = ctx.renderer->framesDrawn();
  uint32_t argb =
      (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
  const Sprite::Raster* r =
      argb != 0xffffffff ? sprite->StableRasterFor(w, h, degrees, mirrorX, mirrorY, frame, argb) : nullptr;
  if (r)
    c = {255, 255, 255, 255};
  else
    r = sprite->StableRasterFor(w, h, degrees, mirrorX, mirrorY, frame);
  if (r) {
    CopyRaster(ctx, *r, x + r->offsetX, y + r->offsetY, c);
    return;
  }
  int tw = static_cast<int>(std::ceil(dst.w)), th = static_cast<int>(std::ceil(dst.h));
  if (plain) {
    SDL_Texture* tex = sprite->TextureFor(tw, th);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyF(ctx.sdl, tex, nullptr, &dst);
    return;
  }
  render::PixelRect content;
  SDL_Surface* source = sprite->SurfaceFor(tw, th, &content);
  if (!source || content.empty()) return;
  render::SourcePixels from{static_cast<const uint8_t*>(source->pixels), source->w, source->h, source->pitch, content};
  render::Placement place{static_cast<double>(x),
                          static_cast<double>(y),
                          static_cast<double>(w),
                          static_cast<double>(h),
                          degrees,
                          mirrorX,
                          mirrorY};
  render::PixelRect area = render::Intersect(render::CoveredBounds(from, place), {0, 0, ctx.targetW, ctx.targetH});
  if (area.empty()) return;
  SDL_Texture* scratch = ctx.renderer->CpuScratch(area.w, area.h);
  if (!scratch) return;
  SDL_Rect part{0, 0, area.w, area.h};
  void* pixels = nullptr;
  int pitch = 0;
  // Locking waits for queued copies from the scratch texture, so it can be refilled.
  if (SDL_LockTexture(scratch, &part, &pixels, &pitch) != 0) return;
  // The tint goes into the pixels and the scratch has the frame's format, so
  // SDL's blend is a plain one.
  render::ResampleOutput style{c.r, c.g, c.b, c.a, true};
  std::vector<render::PixelRect>& strips = ctx.renderer->CpuStrips();
  SDL_LockSurface(source);
  from.pixels = static_cast<const uint8_t*>(source->pixels);
  render::Resample(from, place, area, static_cast<uint8_t*>(pixels), pitch, style, &strips);
  SDL_UnlockSurface(source);
  SDL_UnlockTexture(scratch);
  for (const render::PixelRect& s : strips) {
    SDL_Rect piece{s.x - area.x, s.y - area.y, s.w, s.h};
    ctx.renderer->Copy(scratch, &piece, {s.x, s.y, s.w, s.h});
  }
}

}  // namespace engine
