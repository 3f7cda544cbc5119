#include "platform/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/RasterCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/Resample.h"

namespace engine {
namespace {

// The map owns the sprites through unique_ptr, so a Sprite* stays valid while other names are
// added.
std::map<std::string, std::unique_ptr<Sprite>>& Library() {
  static std::map<std::string, std::unique_ptr<Sprite>> lib;
  return lib;
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// The SVG's size in its own pixels, from the viewBox (or width/height).
bool SvgSize(const std::string& text, Vector2& size) {
  static const std::regex viewBox(
      R"rx(viewBox\s*=\s*"\s*([-0-9.eE]+)[\s,]+([-0-9.eE]+)[\s,]+([0-9.eE]+)[\s,]+([0-9.eE]+)\s*")rx");
  std::smatch m;
  if (std::regex_search(text, m, viewBox)) {
    size = {std::stof(m[3]), std::stof(m[4])};
    return size.x > 0 && size.y > 0;
  }
  static const std::regex w(R"rx(<svg[^>]*\swidth\s*=\s*"([0-9.]+))rx"), h(R"rx(<svg[^>]*\sheight\s*=\s*"([0-9.]+))rx");
  std::smatch mw, mh;
  if (std::regex_search(text, mw, w) && std::regex_search(text, mh, h)) {
    size = {std::stof(mw[1]), std::stof(mh[1])};
    return size.x > 0 && size.y > 0;
  }
  return false;
}

// Drawn sizes are grouped in steps of 25 %, so small changes reuse a texture.
int Bucket(int px) {
  if (px <= 1) return 1;
  // Rounds to the nearest power of 1.25, which may lie below the asked size: 97 to 121 all give
  // 108 (1.25^21), while 96 gives 87 (1.25^20).
  double k = std::round(std::log(static_cast<double>(px)) / std::log(1.25));
  return std::max(1, static_cast<int>(std::round(std::pow(1.25, k))));
}

constexpr int kMaxTextureSide = 4096;
constexpr size_t kMaxCachedSizes = 4;
// Exact rasters per sprite, and drawings remembered while waiting for a
// second frame; the least recently used goes first. Room for every drawing
// of one sprite on screen at once (the forest's branches: three sizes in a
// dozen tints), or each frame would make again what the last one dropped;
// the byte budget below bounds them all.
constexpr size_t kMaxStableRasters = 32;
constexpr size_t kMaxCandidates = 64;
constexpr int kTintedFrames = 8;

// Every sprite's cached pixels together (textures, their surfaces, exact
// rasters): over the budget, the end of a drawn frame frees the pictures
// left unused longest, never one drawn in that frame or the one before.
// Freeing stops under kTrimmedTo of the budget, so it runs now and then, not
// every frame; a picture freed and wanted again is made again as on its
// first use.
constexpr size_t kRasterBudgetBytes = size_t{40} << 20;
constexpr double kTrimmedTo = 0.75;
size_t g_cachedBytes = 0;

size_t PixelBytes(int w, int h) {
  return static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)) * 4;
}

// Multiplies RGBA pixels (bytes R, G, B, A in memory) by `argb`
// (0xAARRGGBB) with SDL's arithmetic for colour and alpha modulation.
void Tint(uint8_t* pixels, int w, int h, int pitch, uint32_t argb) {
  // Reorders the tint to the bytes' order in memory, R, G, B, A. The division drops the fraction:
  // 200 under a tint channel of 128 becomes 25600 / 255 = 100. Alpha is scaled on its own, as the
  // colours are not premultiplied.
  const unsigned m[4] = {(argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24};
  for (int y = 0; y < h; ++y) {
    uint8_t* p = pixels + static_cast<ptrdiff_t>(y) * pitch;
    for (int x = 0; x < w; ++x, p += 4)
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(p[k] * m[k] / 255);
  }
}

}  // namespace

// Everything that shapes a baked drawing, used as its key. The comparison is exact, so a sprite
// that turns a little each frame gives a new key each time and never counts as steady. The default
// tint, opaque white, changes nothing.
struct Sprite::Derived {
  int w = 0, h = 0;
  double degrees = 0;
  bool flipX = false, flipY = false;
  uint32_t tint = 0xffffffff;
  bool operator==(const Derived&) const = default;
};

struct Sprite::Cache {
  struct Entry {
    int w = 0, h = 0;
    SDL_Texture* texture = nullptr;
    SDL_Texture* silhouette = nullptr;
    SDL_Surface* surface = nullptr;
    uint64_t lastUse = 0;
    uint64_t lastFrame = 0;  // the renderer's frame count when last used
    size_t bytes = 0;
    // A separate flag is needed because an empty content is a valid result, that of a fully
    // transparent picture.
    bool measured = false;
    render::PixelRect content;  // where the surface is not transparent, once measured
    bool opaque = false;        // no pixel is even partly transparent
  };
  struct Stable {
    Derived key;
    Raster raster;
    uint64_t lastFrame = 0;
    size_t bytes = 0;
  };
  struct Candidate {
    Derived key;
    uint64_t lastFrame = 0;
    int frames = 1;  // different frames that asked for it
  };
  std::vector<Entry> entries;
  std::vector<Stable> stable;
  std::vector<Candidate> candidates;
  SDL_Renderer* owner = nullptr;
  // Goes up with each TextureFor call that reaches the lookup, so at most one entry carries the
  // current value.
  uint64_t clock = 0;
  int lastW = 0, lastH = 0;
  bool lastOpaque = false;
  // Set when the pixels cannot be read. Release leaves it set, so an unreadable file is tried and
  // logged once, not at every draw.
  bool failed = false;

  static void Free(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.silhouette) SDL_DestroyTexture(e.silhouette);
    if (e.surface) SDL_FreeSurface(e.surface);
    g_cachedBytes -= e.bytes;
  }
  static void Free(Stable& e) {
    if (e.raster.texture) SDL_DestroyTexture(e.raster.texture);
    g_cachedBytes -= e.bytes;
  }
  void Release() {
    for (Entry& e : entries) Free(e);
    entries.clear();
    for (Stable& e : stable) Free(e);
    stable.clear();
    candidates.clear();
    owner = nullptr;
  }
  // Each cached picture's last frame of use and size.
  void AddAges(std::vector<std::pair<uint64_t, size_t>>& out) const {
    for (const Entry& e : entries) out.emplace_back(e.lastFrame, e.bytes);
    for (const Stable& e : stable) out.emplace_back(e.lastFrame, e.bytes);
  }
  // Frees the pictures last used at or before `frame`.
  void FreeUsedUpTo(uint64_t frame) {
    auto oldEntry = [&](Entry& e) {
      if (e.lastFrame > frame) return false;
      Free(e);
      return true;
    };
    entries.erase(std::remove_if(entries.begin(), entries.end(), oldEntry), entries.end());
    auto oldStable = [&](Stable& e) {
      if (e.lastFrame > frame) return false;
      Free(e);
      return true;
    };
    stable.erase(std::remove_if(stable.begin(), stable.end(), oldStable), stable.end());
  }
};

Sprite::Sprite(std::string name, std::string file, Vector2 sourcePixels, float ppu)
    : name_(std::move(name)),
      file_(std::move(file)),
      size_(sourcePixels / ppu),
      pixelsPerUnit_(ppu),
      textureRect_(0, 0, sourcePixels.x, sourcePixels.y),
      cache_(std::make_unique<Cache>()) {
  // The corners lie around the centre in units, not pixels: 400 x 200 pixels at 200 per unit make
  // a 2 x 1 sprite with corners at -1 and 1 across, -0.5 and 0.5 down.
  float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
  vertices_ = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
}

Sprite::~Sprite() {
  cache_->Release();
  // The cache holds only duplicates of this surface, so Release has not freed it already.
  if (fixedSurface_) SDL_FreeSurface(fixedSurface_);
}

void Sprite::ReleaseTextures() { cache_->Release(); }

int Sprite::textureWidth() const { return cache_->lastW; }
int Sprite::textureHeight() const { return cache_->lastH; }
bool Sprite::textureOpaque() const { return cache_->lastOpaque; }

// Gives a new ABGR8888 surface that the caller must free, or null on failure. Only SVG files
// follow w and h; a fixed surface or another file type comes back at its own size.
SDL_Surface* Sprite::Rasterise(int w, int h) const {
  if (fixedSurface_) return SDL_DuplicateSurface(fixedSurface_);
  bool svg = file_.size() > 4 && file_.compare(file_.size() - 4, 4, ".svg") == 0;
  if (!svg) {
    SDL_RWops* rw = SDL_RWFromFile(file_.c_str(), "rb");
    if (!rw) return nullptr;
    // The 0 tells SDL_image not to close the stream, so it is closed here whether or not loading
    // worked.
    SDL_Surface* s = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    return rgba;
  }
  // Vector pictures: a raster of this file at this size kept on disk by an
  // earlier run is read back instead of rasterising again.
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    // A failed ifstream leaves no SDL error, and TextureFor logs SDL_GetError() as the cause.
    SDL_SetError("cannot open %s", file_.c_str());
    return nullptr;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const render::RasterCache disk(render::RasterCache::DefaultFolder());
  // The key is built from the file's contents, not its path, so an edited drawing does not have to
  // share the key of its older raster.
  const uint64_t key = render::RasterCache::KeyOf(bytes, w, h);
  if (SDL_Surface* cached = disk.Load(key, w, h)) return cached;
  // SDL reads straight from this memory without copying it, so bytes must outlive rw.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  // Only a raster of exactly the asked size can be found again by its key.
  if (rgba && rgba->w == w && rgba->h == h) disk.Store(key, rgba);
  return rgba;
}

SDL_Texture* Sprite::TextureFor(int pixelWidth, int pixelHeight) {
  Renderer* r = Renderer::Current();
  if (!r || !r->sdl() || cache_->failed) return nullptr;
  if (cache_->owner != r->sdl()) {
    cache_->Release();
    cache_->owner = r->sdl();
  }
  // Rasterise for the larger side (the picture keeps its aspect).
  float scale =
      std::max(pixelWidth / std::max(1.f, textureRect_.width), pixelHeight / std::max(1.f, textureRect_.height));
  int side = Bucket(static_cast<int>(std::ceil(std::max(textureRect_.width, textureRect_.height) * scale)));
  side = std::min(side, kMaxTextureSide);
  float aspect = textureRect_.width / std::max(1.f, textureRect_.height);
  int w = aspect >= 1 ? side : std::max(1, static_cast<int>(std::round(side * aspect)));
  int h = aspect >= 1 ? std::max(1, static_cast<int>(std::round(side / aspect))) : side;
  if (fixedSurface_) {
    w = fixedSurface_->w;
    h = fixedSurface_->h;
  }
  ++cache_->clock;
  for (auto& e : cache_->entries) {
    if (e.w == w && e.h == h) {
      e.lastUse = cache_->clock;
      e.lastFrame = r->framesDrawn();
      cache_->lastW = w;
      cache_->lastH = h;
      cache_->lastOpaque = e.opaque;
      return e.texture;
    }
  }
  if (!r->MayMakePicture()) return nullptr;
  SDL_Surface* surf = Rasterise(w, h);
  if (!surf) {
    Log::Write(LogLevel::Error, "sprite " + name_ + ": cannot read " + file_ + ": " + SDL_GetError());
    cache_->failed = true;
    return nullptr;
  }
  // The software renderer blends and stretches fastest between surfaces of
  // one format: give it textures in the frame's format.
  SDL_Texture* tex = nullptr;
  if (r->software()) {
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0)) {
      tex = SDL_CreateTextureFromSurface(r->sdl(), argb);
      SDL_FreeSurface(argb);
    }
  } else {
    tex = SDL_CreateTextureFromSurface(r->sdl(), surf);
  }
  if (!tex) {
    SDL_FreeSurface(surf);
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  if (cache_->entries.size() >= kMaxCachedSizes) {
    auto oldest = std::min_element(cache_->entries.begin(), cache_->entries.end(),
                                   [](const Cache::Entry& a, const Cache::Entry& b) { return a.lastUse < b.lastUse; });
    Cache::Free(*oldest);
    cache_->entries.erase(oldest);
  }
  SDL_LockSurface(surf);
  bool opaque = render::FullyOpaque(static_cast<const uint8_t*>(surf->pixels), surf->w, surf->h, surf->pitch);
  SDL_UnlockSurface(surf);
  // The texture holds a copy of the surface's pixels.
  const size_t bytes = 2 * PixelBytes(surf->w, surf->h);
  g_cachedBytes += bytes;
  cache_->entries.push_back(
      {surf->w, surf->h, tex, nullptr, surf, cache_->clock, r->framesDrawn(), bytes, false, {}, opaque});
  // Keep the requested size as the key even if the file's aspect rounded differently.
  cache_->entries.back().w = w;
  cache_->entries.back().h = h;
  cache_->lastW = surf->w;
  cache_->lastH = surf->h;
  cache_->lastOpaque = opaque;
  return tex;
}

SDL_Texture* Sprite::SilhouetteFor(int pixelWidth, int pixelHeight) {
  if (!TextureFor(pixelWidth, pixelHeight)) return nullptr;
  Cache::Entry* entry = nullptr;
  for (auto& e : cache_->entries)
    if (e.lastUse == cache_->clock) entry = &e;
  if (!entry || !entry->surface) return nullptr;
  if (entry->silhouette) return entry->silhouette;
  SDL_Surface* copy = SDL_DuplicateSurface(entry->surface);
  if (!copy) return nullptr;
  SDL_LockSurface(copy);
  auto* px = static_cast<uint8_t*>(copy->pixels);
  for (int y = 0; y < copy->h; ++y) {
    uint8_t* row = px + y * copy->pitch;
    for (int x = 0; x < copy->w; ++x)
      row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;  // ABGR8888: R, G, B then A in memory
  }
  SDL_UnlockSurface(copy);
  entry->silhouette = SDL_CreateTextureFromSurface(cache_->owner, copy);
  if (entry->silhouette) {
    entry->bytes += PixelBytes(copy->w, copy->h);
    g_cachedBytes += PixelBytes(copy->w, copy->h);
  }
  SDL_FreeSurface(copy);
  if (entry->silhouette) SDL_SetTextureBlendMode(entry->silhouette, SDL_BLENDMODE_BLEND);
  return entry->silhouette;
}

// The surface stays the cache's own: callers must not free or change it. It may differ from the
// asked size, and content is given in the surface's own pixels.
SDL_Surface* Sprite::SurfaceFor(int pixelWidth, int pixelHeight, render::PixelRect* content) {
  if (!TextureFor(pixelWidth, pixelHeight)) return nullptr;
  for (auto& e : cache_->entries) {
    if (e.lastUse != cache_->clock || !e.surface) continue;
    if (content) {
      // Measuring scans the pixels, so it waits until a caller asks for content and is done once
      // per entry.
      if (!e.measured) {
        SDL_LockSurface(e.surface);
        e.content = render::OpaqueBounds(static_cast<const uint8_t*>(e.surface->pixels), e.surface->w, e.surface->h,
                                         e.surface->pitch);
        SDL_UnlockSurface(e.surface);
        e.measured = true;
      }
      *content = e.content;
    }
    return e.surface;
  }
  return nullptr;
}

const Sprite::Raster* Sprite::StableRasterFor(int w, int h, double degrees, bool flipX, bool flipY, uint64_t frame,
                                              uint32_t tint) {
  if (w <= 0 || h <= 0) return nullptr;
  Derived key{w, h, degrees, flipX, flipY, tint};
  Cache& c = *cache_;
  for (auto& e : c.stable) {
    if (e.key == key) {
      e.lastFrame = frame;
      return &e.raster;
    }
  }
  auto seen =
      std::find_if(c.candidates.begin(), c.candidates.end(), [&](const Cache::Candidate& k) { return k.key == key; });
  if (seen == c.candidates.end()) {
    if (c.candidates.size() >= kMaxCandidates) c.candidates.erase(c.candidates.begin());
    c.candidates.push_back({key, frame});
    return nullptr;
  }
  if (seen->lastFrame == frame) return nullptr;  // twice in one frame is not yet steady
  seen->lastFrame = frame;
  // A tint is steady only when it holds longer: a fade changes it every few
  // frames and would make a raster for each step.
  if (++seen->frames < (tint == 0xffffffff ? 2 : kTintedFrames)) return nullptr;
  if (Renderer* r = Renderer::Current(); r && !r->MayMakeSpareTimePicture()) return nullptr;  // a later frame
  c.candidates.erase(seen);
  Raster raster = TintedCopy(key);
  if (!raster.texture) raster = MakeRaster(key);
  if (!raster.texture) return nullptr;
  if (c.stable.size() >= kMaxStableRasters) {
    auto oldest =
        std::min_element(c.stable.begin(), c.stable.end(),
                         [](const Cache::Stable& a, const Cache::Stable& b) { return a.lastFrame < b.lastFrame; });
    Cache::Free(*oldest);
    c.stable.erase(oldest);
  }
  const size_t bytes = PixelBytes(raster.w, raster.h);
  g_cachedBytes += bytes;
  c.stable.push_back({key, raster, frame, bytes});
  return &c.stable.back().raster;
}

Sprite::Raster Sprite::MakeRaster(const Derived& key) {
  SDL_Surface* source = SurfaceFor(key.w, key.h);
  if (!source) return {};
  // Stretched once exactly as a draw would stretch it every frame.
  SDL_Surface* sized = source;
  if (source->w != key.w || source->h != key.h) {
    sized = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!sized) return {};
    if (SDL_SoftStretchLinear(source, nullptr, sized, nullptr) != 0) {
      SDL_FreeSurface(sized);
      return {};
    }
  }
  Raster raster{nullptr, 0, 0, key.w, key.h};
  SDL_Surface* result = sized;
  if (key.degrees != 0 || key.flipX || key.flipY) {
    render::Placement place{0,         0,        static_cast<double>(key.w), static_cast<double>(key.h), key.degrees,
                            key.flipX, key.flipY};
    SDL_LockSurface(sized);
    render::SourcePixels from{static_cast<const uint8_t*>(sized->pixels), sized->w, sized->h, sized->pitch, {}};
    from.content = render::OpaqueBounds(from.pixels, from.w, from.h, from.pitch);
    render::PixelRect box = from.content.empty() ? render::PixelRect{0, 0, 1, 1} : render::CoveredBounds(from, place);
    result = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!result) SDL_UnlockSurface(sized);
    if (result) {
      SDL_LockSurface(result);
      render::Resample(from, place, box, static_cast<uint8_t*>(result->pixels), result->pitch);
      SDL_UnlockSurface(result);
      SDL_UnlockSurface(sized);
      raster = {nullptr, box.x, box.y, box.w, box.h};
    }
  }
  if (result && key.tint != 0xffffffff) {
    if (result == source) result = SDL_DuplicateSurface(source);  // the cached picture stays as it is
    if (result) {
      SDL_LockSurface(result);
      Tint(static_cast<uint8_t*>(result->pixels), result->w, result->h, result->pitch, key.tint);
      SDL_UnlockSurface(result);
    }
  }
  if (result) {
    SDL_LockSurface(result);
    const auto* px = static_cast<const uint8_t*>(result->pixels);
    raster.opaque = render::FullyOpaque(px, result->w, result->h, result->pitch);
    // Four more copies cost more than they save on a small part.
    constexpr int kWorthACopy = 2048;
    render::PixelRect core =
        raster.opaque ? render::PixelRect{} : render::OpaqueCore(px, result->w, result->h, result->pitch);
    if (core.w * core.h >= kWorthACopy && core.w * core.h * 4 >= result->w * result->h)
      raster.coreX = core.x, raster.coreY = core.y, raster.coreW = core.w, raster.coreH = core.h;
    SDL_UnlockSurface(result);
    // In the same pixel format as TextureFor's, so that SDL blends it with
    // the same arithmetic as the stretched copy it replaces.
    Renderer* r = Renderer::Current();
    SDL_Surface* argb = r && r->software() ? SDL_ConvertSurfaceFormat(result, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    raster.texture = argb ? r->ReadableTexture(argb) : SDL_CreateTextureFromSurface(cache_->owner, result);
    if (argb) SDL_FreeSurface(argb);
    if (raster.texture) SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_BLEND);
  }
  if (result && result != sized) SDL_FreeSurface(result);
  if (sized != source) SDL_FreeSurface(sized);
  return raster;
}

// The untinted raster of the same drawing, when it is cached where its
// pixels can be read, tinted: the same pixels as making it afresh (the
// stretch and turn come before the tint, and the change of channel order
// after it only moves bytes), for one pass over them instead of a stretch.
Sprite::Raster Sprite::TintedCopy(const Derived& key) {
  Renderer* r = Renderer::Current();
  if (key.tint == 0xffffffff || !r) return {};
  Derived plain = key;
  plain.tint = 0xffffffff;
  auto base = std::find_if(cache_->stable.begin(), cache_->stable.end(),
                           [&](const Cache::Stable& e) { return e.key == plain; });
  if (base == cache_->stable.end()) return {};
  SDL_Texture* from = base->raster.texture;
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(from, &format, &access, &w, &h) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return {};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(from, nullptr, &pixels, &pitch) != 0) return {};
  SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; copy && y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch,
                static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(w) * 4);
  SDL_UnlockTexture(from);
  if (!copy) return {};
  // Tint takes the bytes' multipliers as R, G, B, A; these bytes are B, G, R, A.
  const uint32_t t = key.tint;
  Tint(static_cast<uint8_t*>(copy->pixels), w, h, copy->pitch,
       (t & 0xFF00FF00u) | ((t & 0xFFu) << 16) | ((t >> 16) & 0xFFu));
  Raster raster = base->raster;
  raster.texture = r->ReadableTexture(copy);
  SDL_FreeSurface(copy);
  if (!raster.texture) return {};
  SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_BLEND);
  // Only an opaque tint keeps opaque pixels opaque.
  if ((t >> 24) != 255) {
    raster.opaque = false;
    raster.coreX = raster.coreY = raster.coreW = raster.coreH = 0;
  }
  return raster;
}

// ---- library --------------------------------------------------------------------

Sprite* SpriteLibrary::Get(const std::string& name) {
  auto& lib = Library();
  if (auto it = lib.find(name); it != lib.end()) return it->second.get();
  std::string base = Assets::Path("sprites/" + name);
  std::string svg = base + ".svg", png = base + ".png";
  Vector2 size;
  // An SVG wins over a PNG of the same name, and one without a readable size fails outright
  // instead of falling back to the PNG.
  if (FileExists(svg)) {
    if (!SvgSize(ReadFile(svg), size)) {
      Log::Write(LogLevel::Error, "sprite " + name + ": no viewBox in " + svg);
      return nullptr;
    }
    return (lib[name] = std::make_unique<Sprite>(name, svg, size, 200.f)).get();
  }
  if (FileExists(png)) {
    // Loaded only to learn the size; Rasterise reads the file again when a texture is needed.
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) {
      Log::Write(LogLevel::Error, "sprite " + name + ": " + IMG_GetError());
      return nullptr;
    }
    size = {static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return (lib[name] = std::make_unique<Sprite>(name, png, size, 200.f)).get();
  }
  Log::Write(LogLevel::Error, "sprite " + name + " not found (" + svg + ")");
  return nullptr;
}

// True means that the name is registered or a file can be opened, not that Get will manage to read
// it.
bool SpriteLibrary::Exists(const std::string& name) {
  if (Library().count(name)) return true;
  std::string base = Assets::Path("sprites/" + name);
  return FileExists(base + ".svg") || FileExists(base + ".png");
}

std::vector<Sprite*> SpriteLibrary::Frames(const std::string& clip) {
  std::vector<Sprite*> out;
  for (int i = 0;; ++i) {
    std::string n = clip + "_" + std::to_string(i);
    // Numbering starts at 0 and ends at the first gap: with _0, _1 and _3 present, two frames come
    // back. A frame that exists but cannot be read is left out and the count goes on.
    if (!Exists(n)) break;
    if (Sprite* s = Get(n)) out.push_back(s);
  }
  return out;
}

Sprite* SpriteLibrary::AddFromSurface(const std::string& name, SDL_Surface* surface, float ppu) {
  if (!surface) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return nullptr;
  auto s = std::make_unique<Sprite>(name, "", Vector2{static_cast<float>(rgba->w), static_cast<float>(rgba->h)}, ppu);
  s->fixedSurface_ = rgba;
  auto& slot = Library()[name];
  // An older sprite of this name may still be referenced: keep it alive,
  // detached, without its cached pictures (out of the library, the budget's
  // trimming would never reach them).
  static std::vector<std::unique_ptr<Sprite>> retired;
  if (slot) {
    slot->ReleaseTextures();
    retired.push_back(std::move(slot));
  }
  slot = std::move(s);
  return slot.get();
}

void SpriteLibrary::ReleaseTextures() {
  // The sprites themselves stay, so pointers to them remain good and TextureFor builds textures
  // again when asked.
  for (auto& [n, s] : Library()) s->ReleaseTextures();
}

// Destroys the registered sprites, so pointers from Get, Frames or AddFromSurface to them must no
// longer be used.
void SpriteLibrary::Clear() { Library().clear(); }

size_t SpriteLibrary::CachedBytes() { return g_cachedBytes; }

void SpriteLibrary::TrimCaches(uint64_t frame) { TrimCachesTo(kRasterBudgetBytes, frame); }

void SpriteLibrary::TrimCachesTo(size_t budget, uint64_t frame) {
  if (g_cachedBytes <= budget || frame < 2) return;
  const auto target = static_cast<size_t>(static_cast<double>(budget) * kTrimmedTo);
  std::vector<std::pair<uint64_t, size_t>> ages;
  for (auto& [name, sprite] : Library()) sprite->cache_->AddAges(ages);
  std::sort(ages.begin(), ages.end());
  // The newest frame whose pictures go: oldest first until under the target,
  // but none drawn in this frame or the one before.
  size_t left = g_cachedBytes;
  uint64_t cutoff = 0;
  bool any = false;
  for (const auto& [used, bytes] : ages) {
    if (left <= target || used + 1 >= frame) break;
    left -= bytes;
    cutoff = used;
    any = true;
  }
  if (!any) return;
  for (auto& [name, sprite] : Library()) sprite->cache_->FreeUsedUpTo(cutoff);
}

void FieldTraits<Sprite*>::Read(Sprite*& v, const Json& j, LoadContext& ctx) {
  // Null and an empty string both mean no sprite on purpose; a name that cannot be resolved is
  // reported as a failure instead.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.Fail("a sprite is named by a string, got " + j.dump());
  v = SpriteLibrary::Get(j.get<std::string>());
  if (!v) ctx.Fail("unknown sprite \"" + j.get<std::string>() + "\"");
}

// Writes the name that Read looks up again, and null for no sprite, which Read accepts. A sprite
// from AddFromSurface reads back only while its name is registered.
Json FieldTraits<Sprite*>::Write(Sprite* const& v) { return v ? Json(v->name()) : Json(nullptr); }

}  // namespace engine
