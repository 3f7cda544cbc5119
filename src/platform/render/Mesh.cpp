/*
 * Carries a mesh from local vertices to pixels: corners go through the object's transform to
 * target pixels, pick up texture coordinates, vertex colours and the material's tint, and reach
 * SDL as rectangle copies or as triangles. DrawMaterialTriangles picks the passes from the shader
 * name, and DrawPass tries the cheap routes for an upright quad before it falls back to clipped
 * triangles. DrawCoveringTarget is a separate attempt that succeeds only for an opaque picture
 * over the whole target. Tint and alpha are state kept on the SDL textures, so they are set again
 * before each use. Blit works on a whole source texture and needs no mesh.
 */
#include "platform/render/Mesh.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/Time.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace engine {

ZUPI_REGISTER(MeshFilter)
ZUPI_REGISTER(MeshRenderer)

void MeshFilter::Fields(FieldList& f) { f("mesh", &MeshFilter::mesh); }

void MeshRenderer::Fields(FieldList& f) { RendererComponent::Fields(f); }

// ---- Mesh -------------------------------------------------------------------------

void Mesh::Clear() {
  vertices.clear();
  triangles.clear();
  uv.clear();
  colors.clear();
}

Bounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  // Seeded with the first vertex, because a box started at the origin would stretch a mesh lying
  // away from it.
  Bounds b(vertices[0], {0, 0, 0});
  for (const Vector3& v : vertices) b.Encapsulate(v);
  return b;
}

std::shared_ptr<Mesh> Mesh::Quad(float w, float h) {
  auto m = std::make_shared<Mesh>();
  m->name = "Quad";
  float x = w * 0.5f, y = h * 0.5f;
  // Bottom left, bottom right, top left, top right; both triangles share the diagonal from 1 to 2.
  // Quad(4, 2) spans x from -2 to 2 and y from -1 to 1.
  m->vertices = {{-x, -y, 0}, {x, -y, 0}, {-x, y, 0}, {x, y, 0}};
  m->triangles = {0, 2, 1, 2, 3, 1};
  m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  return m;
}

// Each successful read of a quad builds a new mesh, so two filters read from the same text can be
// edited apart. Unknown input is reported through ctx and leaves v as it was.
void FieldTraits<MeshRef>::Read(MeshRef& v, const Json& j, LoadContext& ctx) {
  if (j.is_null())
    v = nullptr;
  else if (j.is_string() && j.get<std::string>() == "Quad")
    v = Mesh::Quad();
  else if (j.is_array() && j.size() == 2)
    v = Mesh::Quad(j[0].get<float>(), j[1].get<float>());
  else
    ctx.Fail("a mesh is \"Quad\" or [width, height], got " + j.dump());
}

Json FieldTraits<MeshRef>::Write(const MeshRef& v) { return v ? Json(v->name) : Json(nullptr); }

// ---- drawing triangles through a material ------------------------------------------

namespace {

// A corner ready to draw: position in target pixels, texture coordinates after the material's
// scale and offset with v still up, and colour channels as floats so that cuts can interpolate
// them.
struct Vtx {
  float x, y, u, v, r, g, b, a;
};

// Blends all eight values, so a corner made by a cut keeps its place in the texture and in the
// colour gradient.
Vtx Lerp(const Vtx& p, const Vtx& q, float t) {
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t,
          p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Keeps the part of a polygon where sign * (coordinate - limit) >= 0.
std::vector<Vtx> Clip(const std::vector<Vtx>& poly, bool onU, float limit, float sign) {
  std::vector<Vtx> out;
  // Points exactly on the limit count as inside for either sign, so neighbouring repeats share the
  // cut edge without a gap.
  auto side = [&](const Vtx& p) { return sign * ((onU ? p.u : p.v) - limit); };
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vtx& a = poly[i];
    // The modulo closes the outline by joining the last corner to the first. An empty polygon
    // never gets here and stays empty.
    const Vtx& b = poly[(i + 1) % poly.size()];
    float da = side(a), db = side(b);
    if (da >= 0) out.push_back(a);
    // The edge crosses the limit, so the crossing point is added. With da = 1 and db = -3 it lies
    // at t = 1 / 4. The two sides differ in sign, which keeps the divisor from being zero.
    if ((da >= 0) != (db >= 0)) out.push_back(Lerp(a, b, da / (da - db)));
  }
  return out;
}

SDL_Vertex ToSDLVertex(const Vtx& p, float du, float dv) {
  auto b = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); };
  return {{p.x, p.y}, {b(p.r), b(p.g), b(p.b), b(p.a)}, {p.u - du, 1.f - (p.v - dv)}};
}

// Emits the triangle cut at whole texture repeats, so offsets and scales tile.
void EmitTiled(const Vtx tri[3], std::vector<SDL_Vertex>& out) {
  float u0 = std::min({tri[0].u, tri[1].u, tri[2].u}), u1 = std::max({tri[0].u, tri[1].u, tri[2].u});
  float v0 = std::min({tri[0].v, tri[1].v, tri[2].v}), v1 = std::max({tri[0].v, tri[1].v, tri[2].v});
  // Repeats i0 up to but not including i1 are touched: u from 0.25 to 2.5 gives 0 to 3. The small
  // tolerance stops a rounding error, such as u1 = 1.000001, from opening an extra repeat.
  int i0 = static_cast<int>(std::floor(u0 + 1e-5f)), i1 = static_cast<int>(std::ceil(u1 - 1e-5f));
  int j0 = static_cast<int>(std::floor(v0 + 1e-5f)), j1 = static_cast<int>(std::ceil(v1 - 1e-5f));
  // A triangle with one constant coordinate on a whole number, such as u = 2 throughout, would
  // otherwise get an empty range and vanish.
  i1 = std::max(i1, i0 + 1);
  j1 = std::max(j1, j0 + 1);
  if ((i1 - i0) * (j1 - j0) > 256) return;  // absurd tiling: skip rather than stall
  for (int i = i0; i < i1; ++i) {
    for (int j = j0; j < j1; ++j) {
      std::vector<Vtx> poly{tri[0], tri[1], tri[2]};
      // A triangle inside a single repeat in this direction needs no cut.
      if (i1 - i0 > 1) {
        poly = Clip(poly, true, static_cast<float>(i), 1);
        poly = Clip(poly, true, static_cast<float>(i + 1), -1);
      }
      if (j1 - j0 > 1) {
        poly = Clip(poly, false, static_cast<float>(j), 1);
        poly = Clip(poly, false, static_cast<float>(j + 1), -1);
      }
      // Cutting a triangle by straight lines leaves a convex polygon, so a fan from its first
      // corner fills it. Fewer than three corners emit nothing; the test is written as k + 1 <
      // size because size - 2 would wrap round for an empty polygon.
      for (size_t k = 1; k + 1 < poly.size(); ++k) {
        out.push_back(ToSDLVertex(poly[0], static_cast<float>(i), static_cast<float>(j)));
        out.push_back(ToSDLVertex(poly[k], static_cast<float>(i), static_cast<float>(j)));
        out.push_back(ToSDLVertex(poly[k + 1], static_cast<float>(i), static_cast<float>(j)));
      }
    }
  }
}

// Pixel size to rasterise a texture so one repeat looks sharp on screen.
void WantedTextureSize(const std::vector<SDL_FPoint>& pts, const std::vector<Vector2>& uv, Vector2 scale, int& w,
                       int& h) {
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
  for (size_t i = 0; i < pts.size(); ++i) {
    x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x), y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
    if (i < uv.size())
      u0 = std::min(u0, uv[i].x), u1 = std::max(u1, uv[i].x), v0 = std::min(v0, uv[i].y), v1 = std::max(v1, uv[i].y);
  }
  // Number of repeats across the mesh in each direction. The lower bound prevents a division by
  // zero when the coordinates or the scale are flat.
  float du = std::max(1e-3f, (u1 - u0) * std::fabs(scale.x)), dv = std::max(1e-3f, (v1 - v0) * std::fabs(scale.y));
  // 400 pixels across with a uv span of 1 and a scale of 4 ask for a texture 100 pixels wide.
  w = std::clamp(static_cast<int>((x1 - x0) / du), 8, 2048);
  h = std::clamp(static_cast<int>((y1 - y0) / dv), 8, 2048);
}

// A textured quad lying square on the screen: its rectangle in target
// pixels, the texture coordinates at its edges (t = 1 - v runs downwards
// like texture rows) and its one colour.
struct SquareQuad {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  float uLeft = 0, uRight = 0, tTop = 0, tBottom = 0;
  float r = 1, g = 1, b = 1, a = 1;
};

// Rounds to the nearest step, so 0.5 gives 128. Callers compare the result with 255 to ask for
// full strength, which accepts values a hair below 1.
Uint8 Byte(float f) { return static_cast<Uint8>(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); }

// False when the six corners are not such a quad (turned, sheared, or a
// gradient of vertex colours, which needs the triangles).
bool AsSquareQuad(const Vtx tri[6], SquareQuad& q) {
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (int k = 0; k < 6; ++k) {
    x0 = std::min(x0, tri[k].x), x1 = std::max(x1, tri[k].x);
    y0 = std::min(y0, tri[k].y), y1 = std::max(y1, tri[k].y);
  }
  // A side of at least one pixel also ensures that, with the half-pixel tolerance below, no corner
  // can count as both left and right or both top and bottom.
  if (x1 - x0 < 1 || y1 - y0 < 1) return false;
  const float eps = 0.5f;
  float uLeft = 0, uRight = 0, tTop = 0, tBottom = 0;
  bool haveL = false, haveR = false, haveT = false, haveB = false;
  for (int k = 0; k < 6; ++k) {
    const Vtx& v = tri[k];
    bool left = std::fabs(v.x - x0) < eps, right = std::fabs(v.x - x1) < eps;
    bool top = std::fabs(v.y - y0) < eps, bottom = std::fabs(v.y - y1) < eps;
    if ((!left && !right) || (!top && !bottom)) return false;  // not a corner
    float t = 1.f - v.v;
    // The first corner on an edge sets that edge's texture coordinate and later ones must agree.
    // This makes u depend on x alone and t on y alone, so a texture turned within an upright quad
    // is refused.
    auto same = [](bool& have, float& slot, float value) {
      if (!have) {
        have = true;
        slot = value;
        return true;
      }
      return std::fabs(slot - value) < 1e-4f;
    };
    if (!same(left ? haveL : haveR, left ? uLeft : uRight, v.u)) return false;
    if (!same(top ? haveT : haveB, top ? tTop : tBottom, t)) return false;
    if (std::fabs(v.r - tri[0].r) > 1e-3f || std::fabs(v.g - tri[0].g) > 1e-3f || std::fabs(v.b - tri[0].b) > 1e-3f ||
        std::fabs(v.a - tri[0].a) > 1e-3f)
      return false;
  }
  // Mirrored textures are refused as well, since the rectangle code steps through rising
  // coordinates. A scale of -1 in x, for example, gives uLeft = 0 and uRight = -1. Missing edges
  // catch six corners that do not span the rectangle.
  if (!(haveL && haveR && haveT && haveB) || uRight <= uLeft || tBottom <= tTop) return false;
  q = {x0, x1, y0, y1, uLeft, uRight, tTop, tBottom, tri[0].r, tri[0].g, tri[0].b, tri[0].a};
  return true;
}

// Copied as rectangles, one per texture repeat, each stretched from the
// texture. The software renderer fills triangles pixel by pixel and is many
// times slower. An opaque texture at full alpha is copied without blending
// (the same pixels, a cheaper copy).
void DrawSquareQuad(SDL_Renderer* sdl, SDL_Texture* tex, const SquareQuad& q, bool opaque) {
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // The size stays 0 if the query fails, and nothing is drawn.
  if (tw <= 0 || th <= 0) return;
  SDL_SetTextureColorMod(tex, Byte(q.r), Byte(q.g), Byte(q.b));
  SDL_SetTextureAlphaMod(tex, Byte(q.a));
  int i0 = static_cast<int>(std::floor(q.uLeft)), j0 = static_cast<int>(std::floor(q.tTop));
  if ((std::ceil(q.uRight) - i0) * (std::ceil(q.tBottom) - j0) > 256) return;  // absurd tiling: skip
  bool copy = opaque && Byte(q.a) == 255;
  if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  for (int i = i0; i < q.uRight; ++i) {
    // The part of repeat i that the quad shows. With u from 0.5 to 2.5 the three repeats show
    // 0.5..1, 1..2 and 2..2.5.
    float ua = std::max(q.uLeft, static_cast<float>(i)), ub = std::min(q.uRight, static_cast<float>(i + 1));
    if (ub <= ua) continue;
    for (int j = j0; j < q.tBottom; ++j) {
      float ta = std::max(q.tTop, static_cast<float>(j)), tb = std::min(q.tBottom, static_cast<float>(j + 1));
      if (tb <= ta) continue;
      // With a texture 64 wide, the repeat showing u from 0.5 to 1 reads from column 32, and its
      // width becomes 64 - 32 = 32.
      SDL_Rect src{static_cast<int>((ua - i) * tw), static_cast<int>((ta - j) * th), 0, 0};
      // A sliver that rounds to nothing still reads one texel, so its strip of the target is
      // filled.
      src.w = std::max(1, static_cast<int>(std::lround((ub - i) * tw)) - src.x);
      src.h = std::max(1, static_cast<int>(std::lround((tb - j) * th)) - src.y);
      // The same share of the quad in target pixels: on a quad 200 wide showing two repeats, a
      // half repeat takes 50 pixels.
      SDL_FRect dst{q.x0 + (ua - q.uLeft) / (q.uRight - q.uLeft) * (q.x1 - q.x0),
                    q.y0 + (ta - q.tTop) / (q.tBottom - q.tTop) * (q.y1 - q.y0),
                    (ub - ua) / (q.uRight - q.uLeft) * (q.x1 - q.x0), (tb - ta) / (q.tBottom - q.tTop) * (q.y1 - q.y0)};
      SDL_RenderCopyF(sdl, tex, &src, &dst);
    }
  }
  if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);  // the texture is shared with other draws
}

// Pixels one texture repeat covers on screen, rounded (0 when out of reason).
void TileSize(const SquareQuad& q, int& w, int& h) {
  // 640 pixels showing 2.5 repeats make a tile 256 wide. If either side is out of range both
  // results are 0, so callers need to test only the width.
  float fw = (q.x1 - q.x0) / (q.uRight - q.uLeft), fh = (q.y1 - q.y0) / (q.tBottom - q.tTop);
  bool fits = fw >= 1 && fh >= 1 && fw <= 4096 && fh <= 4096;
  w = fits ? static_cast<int>(std::lround(fw)) : 0;
  h = fits ? static_cast<int>(std::lround(fh)) : 0;
}

// Where the target's pixels [from, to) start in a tile of `size` pixels
// repeating across [p0, p1) with texture coordinates [c0, c1): the first
// pixel's place in the tile.
int TilePhase(int from, float p0, float p1, float c0, float c1, int size) {
  // Taken at the pixel's centre. With from = 0, p0 = -10, p1 = 90, coordinates 0..1 and a tile of
  // 100, c is 0.105 and the tile starts at pixel 10.
  float c = c0 + (from + 0.5f - p0) / (p1 - p0) * (c1 - c0);
  // Subtracting the floor wraps negative coordinates too: -0.25 becomes 0.75.
  int at = static_cast<int>(std::floor((c - std::floor(c)) * size));
  return std::clamp(at, 0, size - 1);
}

// On the software renderer: the quad from plain copies of `tile`, one
// texture repeat rasterised at exactly its size on screen, so nothing is
// stretched. Each target row and column steps one pixel through the tile
// and wraps at its edge: the repeats meet with no gap and no overlap.
bool DrawExactTiles(DrawContext& ctx, SDL_Texture* tile, int tw, int th, const SquareQuad& q, bool opaque) {
  // The quad is rounded to whole pixels and cut to the target, so the loops below run only over
  // visible pixels.
  int X0 = std::max(0, static_cast<int>(std::lround(q.x0))),
      X1 = std::min(ctx.targetW, static_cast<int>(std::lround(q.x1)));
  int Y0 = std::max(0, static_cast<int>(std::lround(q.y0))),
      Y1 = std::min(ctx.targetH, static_cast<int>(std::lround(q.y1)));
  // A quad wholly off the target counts as drawn; false would send the caller to a slower route
  // for nothing.
  if (X1 <= X0 || Y1 <= Y0) return true;
  // Counts tiles, with two extra each way for the partial ones at the ends. Too many returns false
  // before anything is drawn, so the caller can still choose another way.
  if ((static_cast<long>(X1 - X0) / tw + 2) * ((Y1 - Y0) / th + 2) > 256) return false;
  Uint8 alpha = Byte(q.a);
  SDL_SetTextureColorMod(tile, Byte(q.r), Byte(q.g), Byte(q.b));
  SDL_SetTextureAlphaMod(tile, alpha);
  // Set on each call because the mode stays with the texture, and the same tile may be needed
  // opaque once and faded the next time.
  SDL_SetTextureBlendMode(tile, opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  int sy = TilePhase(Y0, q.y0, q.y1, q.tTop, q.tBottom, th);
  for (int y = Y0; y < Y1;) {
    int rows = std::min(Y1 - y, th - sy);
    int sx = TilePhase(X0, q.x0, q.x1, q.uLeft, q.uRight, tw);
    // Only the first piece starts inside the tile. With a tile of 100, a phase of 10 and 250
    // pixels to fill, the pieces are 90, 100 and 60 wide.
    for (int x = X0; x < X1;) {
      int cols = std::min(X1 - x, tw - sx);
      SDL_Rect src{sx, sy, cols, rows};
      ctx.renderer->Copy(tile, &src, {x, y, cols, rows});
      x += cols;
      sx = 0;
    }
    y += rows;
    sy = 0;
  }
  return true;
}

// The quad's six corners from the mesh data (false if it is not one quad).
bool QuadCorners(const std::vector<SDL_FPoint>& pts, const std::vector<Vector2>& uv,
                 const std::vector<SDL_Color>& colors, const std::vector<int>& tris, Vector2 offset, Vector2 scale,
                 float alpha, Color tint, Vtx quad[6]) {
  // Only the number of indices is checked here; whether the corners form an upright rectangle is
  // left to AsSquareQuad.
  if (tris.size() != 6) return false;
  for (int k = 0; k < 6; ++k) {
    size_t idx = static_cast<size_t>(tris[static_cast<size_t>(k)]);
    // A negative index turns into a huge value in the cast and fails this test too.
    if (idx >= pts.size()) return false;
    // Vertices without texture coordinates use (0, 0), and those without a colour use white.
    Vector2 st = idx < uv.size() ? uv[idx] : Vector2{};
    SDL_Color c = idx < colors.size() ? colors[idx] : SDL_Color{255, 255, 255, 255};
    // Scale is applied before offset: u = 1 with scale 2 and offset 0.25 becomes 2.25. The alpha
    // of the pass fades the corner without darkening its colour.
    quad[k] = {pts[idx].x,           pts[idx].y,           st.x * scale.x + offset.x, st.y * scale.y + offset.y,
               c.r / 255.f * tint.r, c.g / 255.f * tint.g, c.b / 255.f * tint.b,      c.a / 255.f * tint.a * alpha};
  }
  return true;
}

// Also false without a renderer, so code that has passed this test may use ctx.renderer freely.
bool CpuDrawn(const DrawContext& ctx) { return ctx.renderer && ctx.renderer->software(); }

// Draws one texture over the mesh, or plain vertex colours when texture is null. An upright quad
// goes to exact tiles on the software renderer, else to stretched rectangles; all other shapes,
// and untextured ones, go to SDL as triangles.
void DrawPass(DrawContext& ctx, Sprite* texture, bool silhouette, Vector2 offset, Vector2 scale, float alpha,
              const std::vector<SDL_FPoint>& pts, const std::vector<Vector2>& uv, const std::vector<SDL_Color>& colors,
              const std::vector<int>& tris, Color tint) {
  SDL_Texture* tex = nullptr;
  if (texture) {
    int w = 0, h = 0;
    WantedTextureSize(pts, uv, scale, w, h);
    tex = silhouette ? texture->SilhouetteFor(w, h) : texture->TextureFor(w, h);
    // A texture that cannot be made draws nothing, rather than falling back to a plain coloured
    // shape.
    if (!tex) return;
    // The texture is shared, so an earlier draw may have left its tint on it. The triangles below
    // bring their colours in their vertices.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  Vtx quad[6];
  SquareQuad q;
  if (tex && QuadCorners(pts, uv, colors, tris, offset, scale, alpha, tint, quad) && AsSquareQuad(quad, q)) {
    if (!silhouette && CpuDrawn(ctx)) {
      int tw = 0, th = 0;
      TileSize(q, tw, th);
      const Sprite::Raster* tile =
          tw > 0 ? texture->StableRasterFor(tw, th, 0, false, false, ctx.renderer->framesDrawn()) : nullptr;
      // Without a tile, or with too many repeats, the stretched copy below takes over.
      if (tile && DrawExactTiles(ctx, tile->texture, tw, th, q, tile->opaque)) return;
    }
    // A silhouette is never treated as opaque, because its transparent parts must leave the
    // background visible.
    bool opaque = !silhouette && CpuDrawn(ctx) && texture->textureOpaque();
    DrawSquareQuad(ctx.sdl, tex, q, opaque);
    return;
  }
  std::vector<SDL_Vertex> out;
  out.reserve(tris.size() * 2);
  // One or two leftover indices at the end are ignored.
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    Vtx tri[3];
    for (int k = 0; k < 3; ++k) {
      size_t idx = static_cast<size_t>(tris[t + k]);
      // Nothing has been sent to SDL yet, so one bad index drops the whole mesh and not just its
      // last triangles.
      if (idx >= pts.size()) return;
      Vector2 st = idx < uv.size() ? uv[idx] : Vector2{};
      SDL_Color c = idx < colors.size() ? colors[idx] : SDL_Color{255, 255, 255, 255};
      tri[k] = {pts[idx].x,           pts[idx].y,           st.x * scale.x + offset.x, st.y * scale.y + offset.y,
                c.r / 255.f * tint.r, c.g / 255.f * tint.g, c.b / 255.f * tint.b,      c.a / 255.f * tint.a * alpha};
    }
    if (tex) {
      EmitTiled(tri, out);
    } else {
      // Plain colour has no repeats to cut at.
      for (auto& v : tri) out.push_back(ToSDLVertex(v, 0, 0));
    }
  }
  if (!out.empty()) SDL_RenderGeometry(ctx.sdl, tex, out.data(), static_cast<int>(out.size()), nullptr, 0);
}

// A day-night sky part way through its blend, on the software renderer: the
// two exact tiles are blended into one once per mix (SDL's own blend, so the
// pixels are those of drawing the two passes onto the frame), and each frame
// copies that tile. False when the sky is not a plain opaque quad at full
// colour, which takes the two passes.
bool DrawBlendedSky(DrawContext& ctx, Sprite* first, Sprite* second, float mix, Vector2 offset, Vector2 scale,
                    const std::vector<SDL_FPoint>& pts, const std::vector<Vector2>& uv,
                    const std::vector<SDL_Color>& colors, const std::vector<int>& tris, Color tint) {
  if (!CpuDrawn(ctx) || !first || !second) return false;
  Vtx quad[6], over[6];
  SquareQuad q, qo;
  if (!QuadCorners(pts, uv, colors, tris, offset, scale, 1, tint, quad) || !AsSquareQuad(quad, q)) return false;
  // The same quad with the blend in its alpha; only that alpha is used from it.
  if (!QuadCorners(pts, uv, colors, tris, offset, scale, mix, tint, over) || !AsSquareQuad(over, qo)) return false;
  // The composed tile is looked up by the two sprites, the alpha and the size, not by tint, so a
  // tinted sky must not use it.
  if (Byte(q.r) != 255 || Byte(q.g) != 255 || Byte(q.b) != 255 || Byte(q.a) != 255) return false;
  int tw = 0, th = 0;
  TileSize(q, tw, th);
  if (tw <= 0) return false;
  // Both pictures at their usual sizes first, as the two passes ask for them.
  int w = 0, h = 0;
  WantedTextureSize(pts, uv, scale, w, h);
  if (!first->TextureFor(w, h) || !second->TextureFor(w, h)) return false;
  uint64_t frame = ctx.renderer->framesDrawn();
  const Sprite::Raster* a = first->StableRasterFor(tw, th, 0, false, false, frame);
  const Sprite::Raster* b = second->StableRasterFor(tw, th, 0, false, false, frame);
  // The first picture must be opaque because the finished tile is copied without blending.
  if (!a || !b || !a->opaque) return false;
  // Rounding the mix to a byte lets nearby values share a tile: all mixes that round to 128 use
  // the same one.
  Uint8 alpha = Byte(qo.a);
  bool fresh = false;
  SDL_Texture* blended = ctx.renderer->ComposedTexture({first, second, {alpha}}, tw, th, fresh);
  if (!blended) return false;
  if (fresh) {
    ctx.renderer->ComposeInto(blended, [&] {
      // The first picture overwrites whatever the tile held, and the second is then blended over
      // it. The order matters, as in the two passes.
      SDL_SetTextureColorMod(a->texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(a->texture, 255);
      SDL_SetTextureBlendMode(a->texture, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(ctx.sdl, a->texture, nullptr, nullptr);
      SDL_SetTextureColorMod(b->texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(b->texture, alpha);
      SDL_SetTextureBlendMode(b->texture, SDL_BLENDMODE_BLEND);
      SDL_RenderCopy(ctx.sdl, b->texture, nullptr, nullptr);
    });
  }
  return DrawExactTiles(ctx, blended, tw, th, q, true);
}

// What DrawMaterialTriangles would draw when that is one opaque exact tile
// covering the whole target, drawn; false (nothing drawn) otherwise.
bool DrawOpaqueCover(DrawContext& ctx, const Material& m, const std::vector<SDL_FPoint>& pts,
                     const std::vector<Vector2>& uv, const std::vector<SDL_Color>& colors,
                     const std::vector<int>& tris) {
  // A silhouette leaves holes, so it cannot cover the target.
  if (!CpuDrawn(ctx) || m.shader == "GUI/Text Shader") return false;
  Sprite* texture = m.mainTexture();
  if (m.shader == "Sky/DayNight" || m.shader == "Zentrik/reference") {
    float mix = Mathf::Clamp01(m.GetFloat("_MixValue"));
    if (mix >= 1)
      texture = m.GetTexture("_SecondTex");  // only the second pass, at full alpha
    else if (mix > 0)
      return false;  // two passes
  }
  if (!texture) return false;
  Vector2 off = m.mainTextureOffset(), sc = m.GetTextureScale("_MainTex");
  int w = 0, h = 0;
  WantedTextureSize(pts, uv, sc, w, h);
  // DrawPass draws nothing when this texture is missing, so the shortcut must not draw either.
  if (!texture->TextureFor(w, h)) return false;
  Vtx quad[6];
  SquareQuad q;
  if (!QuadCorners(pts, uv, colors, tris, off, sc, 1, m.color(), quad) || !AsSquareQuad(quad, q)) return false;
  if (Byte(q.r) != 255 || Byte(q.g) != 255 || Byte(q.b) != 255 || Byte(q.a) != 255) return false;
  // Uses the same rounding as DrawExactTiles: a left edge at 0.4 still covers column 0, while one
  // at 0.6 would leave it bare.
  if (std::lround(q.x0) > 0 || std::lround(q.y0) > 0 || std::lround(q.x1) < ctx.targetW ||
      std::lround(q.y1) < ctx.targetH)
    return false;
  int tw = 0, th = 0;
  TileSize(q, tw, th);
  const Sprite::Raster* tile =
      tw > 0 ? texture->StableRasterFor(tw, th, 0, false, false, ctx.renderer->framesDrawn()) : nullptr;
  return tile && tile->opaque && DrawExactTiles(ctx, tile->texture, tw, th, q, true);
}

}  // namespace

// The caller's tint and the material's colour multiply each other and then the vertex colours. A
// shader name that is not matched here gets the ordinary textured pass.
void DrawMaterialTriangles(DrawContext& ctx, const Material& m, const std::vector<SDL_FPoint>& pts,
                           const std::vector<Vector2>& uv, const std::vector<SDL_Color>& colors,
                           const std::vector<int>& tris, Color tint) {
  Color c = m.color();
  Color t{tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a};
  const std::string& s = m.shader;
  // The second sky texture is drawn with these too, so both pictures move and tile together.
  Vector2 off = m.mainTextureOffset(), sc = m.GetTextureScale("_MainTex");
  if (s == "Sky/DayNight" || s == "Zentrik/reference") {
    float mix = Mathf::Clamp01(m.GetFloat("_MixValue"));
    if (mix > 0 && mix < 1 &&
        DrawBlendedSky(ctx, m.mainTexture(), m.GetTexture("_SecondTex"), mix, off, sc, pts, uv, colors, tris, t))
      return;
    // At mix 0 only the first picture is drawn and at mix 1 only the second. In between, the
    // second is laid over the first: a mix of 0.25 over an opaque picture leaves three quarters of
    // the first.
    if (mix < 1) DrawPass(ctx, m.mainTexture(), false, off, sc, 1, pts, uv, colors, tris, t);
    // A missing second texture must be skipped, as DrawPass would fill the mesh with plain colour
    // for a null one.
    if (mix > 0 && m.GetTexture("_SecondTex"))
      DrawPass(ctx, m.GetTexture("_SecondTex"), false, off, sc, mix < 1 ? mix : 1, pts, uv, colors, tris, t);
    return;
  }
  DrawPass(ctx, m.mainTexture(), s == "GUI/Text Shader", off, sc, 1, pts, uv, colors, tris, t);
}

// ---- MeshRenderer -------------------------------------------------------------------

Bounds MeshRenderer::bounds() const {
  MeshFilter* mf = GetComponent<MeshFilter>();
  // Without vertices the bounds shrink to a point at the object's position.
  if (!mf || !mf->mesh || mf->mesh->vertices.empty()) return Bounds(transform().position(), {0, 0, 0});
  Bounds local = mf->mesh->bounds();
  Vector3 lo = local.min(), hi = local.max();
  Bounds b(transform().TransformPoint(lo), {0, 0, 0});
  // The two extreme corners are not enough once the object turns. A unit quad turned 45 degrees
  // about z puts both of them at x = 0, and the other two supply its width.
  for (Vector3 p : {Vector3{hi.x, lo.y, lo.z}, Vector3{lo.x, hi.y, lo.z}, hi})
    b.Encapsulate(transform().TransformPoint(p));
  return b;
}

namespace {

// A mesh renderer's vertices on the target and its vertex colours.
void OnTarget(const DrawContext& ctx, const Transform& t, const Mesh& mesh, std::vector<SDL_FPoint>& pts,
              std::vector<SDL_Color>& cols) {
  pts.reserve(mesh.vertices.size());
  // One point per vertex in the same order, so the triangle indices and uv entries still match.
  for (const Vector3& v : mesh.vertices) pts.push_back(ctx.ToTarget(t.TransformPoint(v)));
  for (const Color& c : mesh.colors) cols.push_back(ToSDL(c));
}

// Renderers without a material share one default, built on first use. The reference stays valid
// because the default lives until the program ends.
const Material& MaterialOrDefault(const MeshRenderer& r) {
  static const Material kDefault;
  return r.sharedMaterial ? *r.sharedMaterial : kDefault;
}

}  // namespace

void MeshRenderer::Draw(DrawContext& ctx) {
  MeshFilter* mf = GetComponent<MeshFilter>();
  if (!mf || !mf->mesh) return;
  std::vector<SDL_FPoint> pts;
  std::vector<SDL_Color> cols;
  OnTarget(ctx, transform(), *mf->mesh, pts, cols);
  DrawMaterialTriangles(ctx, MaterialOrDefault(*this), pts, mf->mesh->uv, cols, mf->mesh->triangles, Color::White());
}

// True means the mesh has been drawn and hides everything beneath it; after false it still has to
// go through Draw. The renderer is tested first to save transforming the vertices in vain.
bool MeshRenderer::DrawCoveringTarget(DrawContext& ctx) {
  MeshFilter* mf = GetComponent<MeshFilter>();
  if (!mf || !mf->mesh || !CpuDrawn(ctx)) return false;
  std::vector<SDL_FPoint> pts;
  std::vector<SDL_Color> cols;
  OnTarget(ctx, transform(), *mf->mesh, pts, cols);
  return DrawOpaqueCover(ctx, MaterialOrDefault(*this), pts, mf->mesh->uv, cols, mf->mesh->triangles);
}

// ---- full-screen passes -------------------------------------------------------------

void Renderer::Blit(SDL_Texture* source, Material* material) {
  if (!sdl_ || !source) return;
  int w = viewport_.w, h = viewport_.h;
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  // The pass replaces the target's pixels, so the source must not blend with what is there.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  if (!material || material->shader != "ImageEffect/Drunk") {
    SDL_RenderCopy(sdl_, source, nullptr, nullptr);
  } else {
    // Rows sway sideways on a travelling wave.
    float amp = material->GetFloat("_Amplitude") * w;
    // Asks whether the property exists, so that an explicit 0 is kept apart from an unset value,
    // which gets the default.
    float freq = material->HasProperty("_Frequency") ? material->GetFloat("_Frequency") : 3.f;
    float speed = material->HasProperty("_Speed") ? material->GetFloat("_Speed") : 2.f;
    const int band = 6;
    for (int y = 0; y < h; y += band) {
      // The frequency counts whole waves from top to bottom, and the time term moves them. An
      // amplitude of 0.02 on a width of 800 sways rows by up to 16 pixels.
      float dx = amp * std::sin(freq * 2 * Mathf::PI * y / h + speed * Time::unscaledTime());
      // The last band is cut to the rows left: a height of 100 ends with a band of 4.
      SDL_Rect src{0, y, w, std::min(band, h - y)};
      SDL_FRect dst{dx, static_cast<float>(y), static_cast<float>(w), static_cast<float>(src.h)};
      SDL_RenderCopyF(sdl_, source, &src, &dst);
    }
  }
  // Puts back the blending mode for later draws of the same texture.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
}

}  // namespace engine
