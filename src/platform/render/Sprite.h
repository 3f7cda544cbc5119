// Sprites: pictures from assets/sprites/<name>.svg (or .png), measured in
// world units at 200 source pixels per unit, pivot at the centre.
//
// Lifecycle:
// - SpriteLibrary::Get(name) reads the file's size on first use and keeps the
//   Sprite for the whole process; Sprite pointers never dangle (Clear() is for
//   tests and shutdown only).
// - Textures are made lazily by TextureFor(w, h) with the current Renderer's
//   SDL renderer: an SVG is rasterised at the size it is drawn, and again
//   when the drawn size changes by more than a quarter; textures are cached
//   per sprite. On the software renderer, a size (and mirror, and turn) that
//   is drawn in two different frames also gets a raster of exactly that
//   size (StableRasterFor), so steady sprites are plain copies, not
//   stretches. Without a Renderer (headless tests of game logic) sprites
//   still have sizes and vertices, and TextureFor returns nullptr.
// - Scene data names a sprite by its string ("zupi/vizirVivurIdle_0"); an
//   unknown name is a load error.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/FieldContext.h"
#include "platform/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Resample.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Sprite {
 public:
  Sprite(std::string name, std::string file, Vector2 sourcePixels, float pixelsPerUnit);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  const std::string& name() const { return name_; }
  // Size in world units (source pixels / pixelsPerUnit).
  Vector2 size() const { return size_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Normalised pivot; always the centre.
  Vector2 pivot() const { return {0.5f, 0.5f}; }
  // The sprite's rectangle in source (texture) pixels: (0, 0, w, h).
  Rect textureRect() const { return textureRect_; }
  Rect rect() const { return textureRect_; }
  // Outline in local units around the pivot: the four corners, counter-clockwise
  // from bottom-left.
  const std::vector<Vector2>& vertices() const { return vertices_; }
  // Local bounds (centre 0, extents = size / 2).
  Bounds bounds() const { return Bounds({0, 0, 0}, {size_.x, size_.y, 0}); }

  // A texture close to the wanted pixel size (rasterised or re-rasterised as
  // needed); nullptr without a renderer or when the file cannot be read.
  SDL_Texture* TextureFor(int pixelWidth, int pixelHeight);
  // The same picture as a flat silhouette: white where the sprite is opaque,
  // for colour-modulated silhouette drawing.
  SDL_Texture* SilhouetteFor(int pixelWidth, int pixelHeight);
  // The pixels behind the texture TextureFor(pixelWidth, pixelHeight) gives
  // (ABGR8888, straight alpha), for resampling on the CPU; nullptr as there.
  // `content` receives the part of it that is not transparent.
  SDL_Surface* SurfaceFor(int pixelWidth, int pixelHeight, render::PixelRect* content = nullptr);

  // The picture drawn into a rectangle of exactly w x h pixels, mirrored,
  // then turned `degrees` clockwise on screen about the rectangle's centre:
  // a texture of the turned picture's bounds, placed at (offsetX, offsetY)
  // from the rectangle's top-left corner.
  struct Raster {
    SDL_Texture* texture = nullptr;
    int offsetX = 0, offsetY = 0, w = 0, h = 0;
    bool opaque = false;  // every pixel fully opaque: may be copied without blending
    // A large part that is fully opaque (raster pixels), copied without
    // blending when the rest is not; empty when there is none worth a copy of its own.
    int coreX = 0, coreY = 0, coreW = 0, coreH = 0;
  };
  // The cached raster for that drawing once it has been asked for in two
  // different frames (`frame` counts the frames drawn); nullptr before, and
  // for drawings that change every frame, which the caller draws another way.
  // `tint` (0xAARRGGBB) is multiplied into its pixels, as SDL's colour and
  // alpha modulation would do at every copy (opaque white: the picture as it
  // is); a tinted drawing is steady once asked for in eight frames.
  const Raster* StableRasterFor(int w, int h, double degrees, bool flipX, bool flipY, uint64_t frame,
                                uint32_t tint = 0xffffffff);

  // Pixel size of the texture TextureFor returned last (0, 0 before).
  int textureWidth() const;
  int textureHeight() const;
  // Whether every pixel of that texture is fully opaque.
  bool textureOpaque() const;

  // Drops every cached texture (the renderer is going away).
  void ReleaseTextures();

 private:
  friend class SpriteLibrary;
  struct Cache;
  SDL_Surface* Rasterise(int w, int h) const;
  struct Derived;
  Raster MakeRaster(const Derived& key);
  Raster TintedCopy(const Derived& key);

  std::string name_;
  std::string file_;
  Vector2 size_;
  float pixelsPerUnit_;
  Rect textureRect_;
  std::vector<Vector2> vertices_;
  std::unique_ptr<Cache> cache_;
  SDL_Surface* fixedSurface_ = nullptr;  // sprites made from a picture in memory
};

class SpriteLibrary {
 public:
  // The sprite named "folder/file" (without extension); nullptr and a logged
  // error if there is no such file.
  static Sprite* Get(const std::string& name);
  static bool Exists(const std::string& name);
  // Every sprite of a clip: "zupi/vizirVivurIdle" gives _0, _1, ... until one is missing.
  static std::vector<Sprite*> Frames(const std::string& clipName);
  // A sprite from a picture made at run time (downloaded or generated); takes
  // ownership of the surface. Replaces an earlier one of the same name.
  static Sprite* AddFromSurface(const std::string& name, SDL_Surface* surface, float pixelsPerUnit = 200.f);
  // Drops textures of every sprite (renderer shutdown).
  static void ReleaseTextures();
  static void Clear();
  // The pixel memory of every sprite's cached pictures, in bytes.
  static size_t CachedBytes();
  // Called by the renderer at the end of a drawn frame (`frame`: its frame
  // count): over the budget, frees the pictures left unused longest (never
  // those of this frame or the one before) until well under it.
  static void TrimCaches(uint64_t frame);
  static void TrimCachesTo(size_t budget, uint64_t frame);
};

// Scene data: a sprite is named by its string; "" or null is none.
template <>
struct FieldTraits<Sprite*> {
  static void Read(Sprite*& v, const Json& j, LoadContext& ctx);
  static Json Write(Sprite* const& v);
  static void Copy(Sprite*& d, Sprite* const& s, const CloneContext&) { d = s; }
};

}  // namespace engine
