/*
 * Turns a graphic's rectangle, its colour and the state carried down the tree into renderer calls.
 * Both draw methods take the same path: leave when something is missing or invisible, place the
 * rectangle with QuadOf, ask the sprite for a texture suited to the size on screen, then draw.
 * Screen rectangles have y up while texture rows run down, so vertical parts are flipped on the
 * way.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSprites.h"

namespace engine {

ZUPI_REGISTER(Image)
ZUPI_REGISTER(RawImage)

void Graphic::Fields(FieldList& f) { f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget); }

void Image::Fields(FieldList& f) {
  Graphic::Fields(f);
  f("sprite", &Image::sprite)("imageType", &Image::type)("preserveAspect", &Image::preserveAspect)(
      "fillAmount", &Image::fillAmount)("fillMethod", &Image::fillMethod)("fillOrigin", &Image::fillOrigin)(
      "border", &Image::border);
}

void RawImage::Fields(FieldList& f) {
  Graphic::Fields(f);
  f("texture", &RawImage::texture)("uvRect", &RawImage::uvRect);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

bool Graphic::Raycast(Vector2 screen) const {
  const RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screen);
}

Color Graphic::DrawColor(const UiDrawContext& ctx) const {
  float a = ctx.state ? ctx.state->alpha : 1.f;
  return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * a};
}

// Corners 0 and 2 are opposite, so their midpoint is the centre even when turned; the side lengths
// give the unrotated size, and the angle travels separately in degrees.
UiQuad QuadOf(const RectTransform& rt, const UiWalkState& state) {
  auto c = rt.GetScreenCorners();
  Vector2 centre = (c[0] + c[2]) * 0.5f;
  float w = Vector2::Distance(c[0], c[3]);
  float h = Vector2::Distance(c[0], c[1]);
  UiQuad q;
  q.rect = {centre.x - w * 0.5f + state.offset.x, centre.y - h * 0.5f + state.offset.y, w, h};
  q.degrees = rt.transform().rotation();
  return q;
}

namespace {

// Largest rectangle of the source's proportions inside r, centred: a 50 x 50 source in 200 x 100
// gets scale min(4, 2) = 2, so 100 x 100 set in 50 from the left. Empty sizes return r unchanged,
// which also avoids dividing by zero.
Rect FitAspect(Rect r, Vector2 src) {
  if (src.x <= 0 || src.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float s = std::min(r.width / src.x, r.height / src.y);
  float w = src.x * s, h = src.y * s;
  return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

int Px(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  Rect src = sprite->textureRect();
  rt->sizeDelta = {src.width * UiSprites::kNaturalScale, src.height * UiSprites::kNaturalScale};
}

void Image::DrawGraphic(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || !ctx.renderer || !ctx.state) return;
  Color c = DrawColor(ctx);
  if (c.a <= 0.001f) return;
  UiQuad q = QuadOf(*rt, *ctx.state);
  Rect r = q.rect;
  if (r.width < 0.5f || r.height < 0.5f) return;
  if (!sprite) {
    ctx.renderer->FillRect(r, c);
    return;
  }
  Rect src = sprite->textureRect();
  SliceInfo slice = UiSprites::Slice(sprite->name());
  // Four values on the component replace the table's border, but fitHeight still comes from the
  // table.
  if (border.size() == 4) slice = {border[0], border[1], border[2], border[3], slice.fitHeight};
  bool sliced = type == Type::Sliced && (slice.left + slice.right + slice.top + slice.bottom) > 0;

  if (sliced) {
    // Whole pixels: slices placed at fractions leave hairline gaps between them.
    r = {std::round(r.x), std::round(r.y), std::round(r.xMax()) - std::round(r.x),
         std::round(r.yMax()) - std::round(r.y)};
    // Screen pixels per source pixel: the pill fills the rectangle's height,
    // anything else keeps its natural border size on the canvas.
    Rect local = rt->rect();
    float screenPerUnit = local.width > 0.01f ? q.rect.width / local.width : ctx.scale;
    float k = slice.fitHeight ? r.height / src.height : screenPerUnit * UiSprites::kNaturalScale;
    SDL_Texture* tex = sprite->TextureFor(Px(src.width * k), Px(src.height * k));
    if (!tex) return;
    // With a source 100 pixels wide and a texture of 200, kt is 2: a border of 20 becomes 40
    // texture pixels, and at k = 1 the scale of 0.5 brings it back to 20 on screen.
    float kt = sprite->textureWidth() / src.width;  // texture pixels per source pixel
    SliceBorder b{slice.left * kt, slice.bottom * kt, slice.right * kt, slice.top * kt};
    float scale = k / kt;
    // Opposite borders must not overlap: 40 + 40 texture pixels in a width of 30 hold the scale to
    // 0.375.
    if (b.left + b.right > 0) scale = std::min(scale, r.width / (b.left + b.right));
    if (b.top + b.bottom > 0) scale = std::min(scale, r.height / (b.top + b.bottom));
    float edge = b.left > 0 ? b.left : b.top;
    // Makes this border a whole number of pixels, at least one: 40 at scale 0.52 is 20.8, floored
    // to 20, so the scale becomes 0.5.
    if (edge > 0) scale = std::max(1.f, std::floor(edge * scale)) / edge;
    ctx.renderer->DrawNineSlice(tex, r, b, scale, c);
    return;
  }
  if (preserveAspect) r = FitAspect(r, {src.width, src.height});
  SDL_Texture* tex = sprite->TextureFor(Px(r.width), Px(r.height));
  if (!tex) return;
  if (type == Type::Filled) {
    float t = Mathf::Clamp01(fillAmount);
    if (t <= 0) return;
    float tw = static_cast<float>(sprite->textureWidth()), th = static_cast<float>(sprite->textureHeight());
    Rect dst = r, part{0, 0, tw, th};
    // Target and source part shrink by the same share, so the picture is uncovered rather than
    // squeezed. At t = 0.25 from the right, a 200 wide target keeps its last 50 pixels and the
    // part starts at 0.75 of the texture.
    if (fillMethod == 0) {
      dst.width = r.width * t;
      part.width = tw * t;
      if (fillOrigin == 1) {
        dst.x = r.xMax() - dst.width;
        part.x = tw - part.width;
      }
    } else {
      dst.height = r.height * t;
      part.height = th * t;
      if (fillOrigin == 0)
        part.y = th - part.height;  // bottom of the picture (texture rows run downwards)
      else
        dst.y = r.yMax() - dst.height;
    }
    ctx.renderer->DrawTexture(tex, dst, c, 0, Flip::None, part);
    return;
  }
  ctx.renderer->DrawTexture(tex, r, c, q.degrees);
}

void RawImage::DrawGraphic(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || !ctx.renderer || !ctx.state) return;
  Color c = DrawColor(ctx);
  if (c.a <= 0.001f) return;
  UiQuad q = QuadOf(*rt, *ctx.state);
  if (!texture) {
    ctx.renderer->FillRect(q.rect, c);
    return;
  }
  // The size asked for is that of the whole picture: showing a quarter of its width across 100
  // pixels needs 400. The lower bound keeps an empty uvRect from dividing by zero.
  SDL_Texture* tex = texture->TextureFor(Px(q.rect.width / std::max(uvRect.width, 1e-3f)),
                                         Px(q.rect.height / std::max(uvRect.height, 1e-3f)));
  if (!tex) return;
  float tw = static_cast<float>(texture->textureWidth()), th = static_cast<float>(texture->textureHeight());
  // uvRect measures y from the bottom: y 0 with height 0.25 starts at 0.75 of the texture's rows.
  Rect part{uvRect.x * tw, (1 - uvRect.y - uvRect.height) * th, uvRect.width * tw, uvRect.height * th};
  ctx.renderer->DrawTexture(tex, q.rect, c, q.degrees, Flip::None, part);
}

}  // namespace engine
