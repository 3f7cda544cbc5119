#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/BitCast.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Blend.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawContext.h"
#include "platform/render/RendererComponent.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
namespace {
Renderer* g_current = nullptr;

// Whether a locked streaming texture shows the pixels it holds: so on SDL's
// software renderer, where locking hands out the texture's own surface.
bool StreamingTexturesReadBack(SDL_Renderer* sdl) {
  SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 2, 1);
  if (!t) return false;
  const Uint32 written[2] = {0x80123456u, 0xFF654321u};
  void* pixels = nullptr;
  int pitch = 0;
  bool same = SDL_UpdateTexture(t, nullptr, written, 8) == 0 && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0 &&
              std::memcmp(pixels, written, 8) == 0;
  if (pixels) SDL_UnlockTexture(t);
  SDL_DestroyTexture(t);
  return same;
}
}  // namespace

// Clamps first, since a value above 1 would not fit the byte, then rounds to nearest: 0.5 gives
// 127.5 + 0.5 = 128.
SDL_Color ToSDL(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A failed setup is logged, not thrown. The object then exists with sdl_ null, which the drawing
// methods test before they do anything.
Renderer::Renderer(RendererOptions options) : options_(std::move(options)) {
  g_current = this;
  drawEveryFrame_ = !options_.headless;
  if (!CreateWindowAndRenderer()) Log::Write(LogLevel::Error, std::string("renderer: ") + SDL_GetError());
}

Renderer::~Renderer() {
  SpriteLibrary::ReleaseTextures();
  if (frame_) SDL_DestroyTexture(frame_);
  if (scratch_) SDL_DestroyTexture(scratch_);
  if (cpuScratch_) SDL_DestroyTexture(cpuScratch_);
  for (Composed& c : composed_) SDL_DestroyTexture(c.texture);
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (ownFrame_) SDL_FreeSurface(ownFrame_);
  if (window_) SDL_DestroyWindow(window_);
  if (g_current == this) g_current = nullptr;
}

Renderer* Renderer::Current() { return g_current; }

bool Renderer::CreateWindowAndRenderer() {
  if (options_.headless && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  Uint32 flags = options_.headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, flags);
  if (!window_) return false;
  if (options_.headless) {
    ownFrame_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl_ = ownFrame_ ? SDL_CreateSoftwareRenderer(ownFrame_) : nullptr;
    if (sdl_ && !StreamingTexturesReadBack(sdl_)) {
      SDL_DestroyRenderer(sdl_);
      sdl_ = nullptr;
    }
    if (!sdl_ && ownFrame_) {
      SDL_FreeSurface(ownFrame_);
      ownFrame_ = nullptr;
    }
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  } else {
    Uint32 rflags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    sdl_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!sdl_) return false;
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  UpdateViewport();
  return true;
}

void Renderer::UpdateViewport() {
  if (options_.headless) {
    outputW_ = options_.width;
    outputH_ = options_.height;
  } else if (SDL_GetRendererOutputSize(sdl_, &outputW_, &outputH_) != 0) {
    SDL_GetWindowSize(window_, &outputW_, &outputH_);
  }
  // The largest rectangle of the game's aspect that fits, centred (letterbox).
  double aspect = static_cast<double>(options_.width) / options_.height;
  // Fits by width first and by height if that is too tall. A 1920 x 1080 game in a 1600 x 1200
  // output gets 1600 x 900 at y = 150; in 2000 x 900 the height would be 1125, so it becomes 1600
  // x 900 at x = 200.
  int w = outputW_, h = static_cast<int>(outputW_ / aspect + 0.5);
  if (h > outputH_) {
    h = outputH_;
    w = static_cast<int>(outputH_ * aspect + 0.5);
  }
  viewport_ = {(outputW_ - w) / 2, (outputH_ - h) / 2, std::max(1, w), std::max(1, h)};
}

void Renderer::OnWindowResized() {
  UpdateViewport();
  EnsureFrameTargets();
}

void Renderer::EnsureFrameTargets() {
  if (ownFrame_) {
    // Image effects draw from a copy of the frame (its size never changes).
    if (!effects_.empty() && !scratch_)
      scratch_ =
          SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ownFrame_->w, ownFrame_->h);
    return;
  }
  auto fits = [this](SDL_Texture* t) {
    int w = 0, h = 0;
    return t && SDL_QueryTexture(t, nullptr, nullptr, &w, &h) == 0 && w == viewport_.w && h == viewport_.h;
  };
  auto make = [this](SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, viewport_.w, viewport_.h);
  };
  if (!fits(frame_)) make(frame_);
  if (!effects_.empty() && !fits(scratch_)) make(scratch_);
}

bool Renderer::FrameIsTarget() const { return ownFrame_ && !SDL_GetRenderTarget(sdl_); }

SDL_Texture* Renderer::CpuScratch(int w, int h) {
  if (!sdl_ || w <= 0 || h <= 0) return nullptr;
  if (cpuScratch_ && w <= cpuScratchW_ && h <= cpuScratchH_) return cpuScratch_;
  if (cpuScratch_) SDL_DestroyTexture(cpuScratch_);
  cpuScratchW_ = std::max({w, cpuScratchW_, viewport_.w});
  cpuScratchH_ = std::max({h, cpuScratchH_, viewport_.h});
  cpuScratch_ =
      SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, cpuScratchW_, cpuScratchH_);
  if (!cpuScratch_) {
    cpuScratchW_ = cpuScratchH_ = 0;
    return nullptr;
  }
  SDL_SetTextureBlendMode(cpuScratch_, SDL_BLENDMODE_BLEND);
  return cpuScratch_;
}

SDL_Texture* Renderer::ComposedTexture(const ComposeKey& key, int w, int h, bool& fresh) {
  // Every tinted word of the interface may ask for one: room for a full
  // menu, bounded in memory (four frames' worth of pixels).
  constexpr size_t kMaxComposed = 192;
  const int64_t maxPixels = 4 * static_cast<int64_t>(viewport_.w) * viewport_.h;
  fresh = false;
  if (!sdl_ || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
  for (Composed& c : composed_) {
    if (!(c.key == key && c.w == w && c.h == h)) continue;
    if (!c.texture) {
      if (c.frame == framesDrawn_) return nullptr;  // twice in one frame is not yet steady
      if (composedPixels_ + static_cast<int64_t>(w) * h > maxPixels) return nullptr;
      c.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!c.texture) return nullptr;
      composedPixels_ += static_cast<int64_t>(w) * h;
      SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      fresh = true;
    }
    c.frame = framesDrawn_;
    return c.texture;
  }
  if (composed_.size() < kMaxComposed) composed_.push_back({key, w, h, nullptr, framesDrawn_, {0, 0, 0, 0}, {}});
  return nullptr;
}

void Renderer::DropUnusedComposed() {
  std::erase_if(composed_, [this](const Composed& c) {
    if (c.frame == framesDrawn_) return false;
    if (c.texture) {
      SDL_DestroyTexture(c.texture);
      composedPixels_ -= static_cast<int64_t>(c.w) * c.h;
    }
    return true;
  });
}

Renderer::Composed* Renderer::FindComposed(SDL_Texture* texture) {
  for (Composed& c : composed_)
    if (c.texture == texture) return &c;
  return nullptr;
}

// Called while `composed` is the target, just filled: when every pixel of
// `candidate` is opaque, remembers it as the opaque part, so that part is
// copied without blending (several times faster), grown a row or a column
// at a time while the added line is opaque too: a panel's borders are
// opaque up to their rounded corners, and every pixel copied without
// blending (or hidden under it) is saved.
void Renderer::FindOpaquePart(SDL_Texture* composed, const SDL_Rect& candidate) {
  Composed* c = FindComposed(composed);
  if (!c || candidate.w <= 0 || candidate.h <= 0) return;
  const int w = c->w, h = c->h;
  std::vector<Uint32> pixels(static_cast<size_t>(w) * h);
  const SDL_Rect all{0, 0, w, h};
  if (SDL_RenderReadPixels(sdl_, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) return;
  auto opaque = [&](int x0, int y0, int x1, int y1) {  // [x0, x1) x [y0, y1), inside the texture
    if (x0 < 0 || y0 < 0 || x1 > w || y1 > h) return false;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if ((pixels[static_cast<size_t>(y) * w + x] >> 24) != 255) return false;
    return true;
  };
  int x0 = candidate.x, y0 = candidate.y, x1 = candidate.x + candidate.w, y1 = candidate.y + candidate.h;
  if (!opaque(x0, y0, x1, y1)) return;
  for (bool grew = true; grew;) {
    grew = false;
    if (opaque(x0, y0 - 1, x1, y0)) --y0, grew = true;
    if (opaque(x0, y1, x1, y1 + 1)) ++y1, grew = true;
    if (opaque(x0 - 1, y0, x0, y1)) --x0, grew = true;
    if (opaque(x1, y0, x1 + 1, y1)) ++x1, grew = true;
  }
  c->opaque[0] = x0, c->opaque[1] = y0, c->opaque[2] = x1 - x0, c->opaque[3] = y1 - y0;
}

// Composing can start in the middle of a frame, so the state it disturbs is saved first: the
// target, the draw colour and the clip, which SDL resets when a texture becomes the target.
// EndCompose must follow with the same state.
Renderer::ComposeState Renderer::BeginCompose(SDL_Texture* target) {
  ComposeState s;
  s.target = SDL_GetRenderTarget(sdl_);
  s.clipped = SDL_RenderIsClipEnabled(sdl_);
  SDL_Rect clip{};
  SDL_RenderGetClipRect(sdl_, &clip);
  s.clip[0] = clip.x, s.clip[1] = clip.y, s.clip[2] = clip.w, s.clip[3] = clip.h;
  SDL_GetRenderDrawColor(sdl_, &s.color[0], &s.color[1], &s.color[2], &s.color[3]);
  SDL_SetRenderTarget(sdl_, target);
  return s;
}

void Renderer::EndCompose(const ComposeState& s) {
  if (Composed* c = ownFrame_ ? FindComposed(SDL_GetRenderTarget(sdl_)) : nullptr) {
    c->pixels.resize(static_cast<size_t>(c->w) * c->h);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, c->pixels.data(), c->w * 4) != 0)
      c->pixels.clear();
  }
  SDL_SetRenderTarget(sdl_, s.target);
  SDL_Rect clip{s.clip[0], s.clip[1], s.clip[2], s.clip[3]};
  SDL_RenderSetClipRect(sdl_, s.clipped ? &clip : nullptr);
  SDL_SetRenderDrawColor(sdl_, s.color[0], s.color[1], s.color[2], s.color[3]);
}

// A number that tells textures apart even when SDL reuses a freed address. It is kept in the
// texture's user data and handed out on first use, starting at 1 because null means none yet.
// Without it, a new texture at an old address could match a composed picture of the destroyed one.
const void* Renderer::TextureToken(SDL_Texture* texture) {
  static uintptr_t last = 0;
  if (!texture) return nullptr;
  void* token = SDL_GetTextureUserData(texture);
  if (!token) {
    token = reinterpret_cast<void*>(++last);
    SDL_SetTextureUserData(texture, token);
  }
  return token;
}

// Adding a layer twice has no effect, so it is drawn once per frame. The list holds plain pointers
// and does not own them: a layer must be removed before it is destroyed.
void Renderer::AddScreenLayer(ScreenLayer* l) {
  if (std::find(layers_.begin(), layers_.end(), l) == layers_.end()) layers_.push_back(l);
}
void Renderer::RemoveScreenLayer(ScreenLayer* l) { std::erase(layers_, l); }
void Renderer::AddImageEffect(ImageEffect* e) {
  if (std::find(effects_.begin(), effects_.end(), e) == effects_.end()) effects_.push_back(e);
}
void Renderer::RemoveImageEffect(ImageEffect* e) { std::erase(effects_, e); }

// ---- a frame ----------------------------------------------------------------------

void Renderer::Render() {
  if (!drawEveryFrame_ && !drawRequested_) return;
  // A frame asked for (a screenshot) is drawn whole.
  if (drawRequested_) prepareFramesLeft_ = 0;
  drawRequested_ = false;
  Draw();
}

bool Renderer::MayMakeSpareTimePicture() const {
  constexpr double kSpareMs = 4.0;
  return (SDL_GetPerformanceCounter() - drawStart_) * 1000.0 / SDL_GetPerformanceFrequency() < kSpareMs;
}

bool Renderer::MayMakePicture() {
  // The share of a frame that a new scene's first frames spend making pictures.
  constexpr double kPrepareMs = 5.0;
  if (prepareFramesLeft_ <= 0) return true;
  const double spent = (SDL_GetPerformanceCounter() - drawStart_) * 1000.0 / SDL_GetPerformanceFrequency();
  if (spent < kPrepareMs) return true;
  pictureRefused_ = true;
  return false;
}

void Renderer::MakePicturesOverFrames() {
  constexpr int kPrepareFrames = 10;  // enough for the pictures of a full screen
  prepareFramesLeft_ = drawEveryFrame_ ? kPrepareFrames : 0;
}
void Renderer::SceneLoaded(const std::string&) {
  constexpr int kLargeSide = 512;  // smaller pictures rasterise in well under a millisecond
  MakePicturesOverFrames();
  largeToPrepare_.clear();
  Camera* cam = Camera::main();
  World* world = World::Current();
  if (!sdl_ || !software_ || !cam || !world || cam->orthographicSize <= 0) return;
  float ppu = viewport_.h / (2.f * cam->orthographicSize);
  for (SpriteRenderer* r : world->FindObjectsOfType<SpriteRenderer>(true)) {
    if (!r->sprite || r->gameObject()->activeInHierarchy()) continue;
    Vector3 s = r->transform().lossyScale();
    int w = static_cast<int>(std::ceil(r->sprite->size().x * std::fabs(s.x) * ppu));
    int h = static_cast<int>(std::ceil(r->sprite->size().y * std::fabs(s.y) * ppu));
    if (std::max(w, h) >= kLargeSide) largeToPrepare_.push_back({r->sprite, w, h});
  }
  // Taken from the back: the first in the scene's order goes first.
  std::reverse(largeToPrepare_.begin(), largeToPrepare_.end());
}

void Renderer::PrepareSomeLargeSprites() {
  // One picture takes up to about eight milliseconds: one is begun only
  // while the frame's drawing and those before took less than this.
  constexpr double kDrawBudgetMs = 2.5;
  const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  while (!largeToPrepare_.empty() && (SDL_GetPerformanceCounter() - drawStart_) / perMs < kDrawBudgetMs) {
    const LargeSprite next = largeToPrepare_.back();
    largeToPrepare_.pop_back();
    render::PixelRect content;
    next.sprite->SurfaceFor(next.w, next.h, &content);
  }
}

void Renderer::Draw() {
  if (!sdl_) return;
  drawStart_ = SDL_GetPerformanceCounter();
  pictureRefused_ = false;
  EnsureFrameTargets();
  if (!ownFrame_ && !frame_) return;
  SDL_SetRenderTarget(sdl_, ownFrame_ ? nullptr : frame_);
  // Black where no camera draws; a first camera that clears covers it all.
  std::vector<Camera*> cameras = Camera::allCameras();
  if (cameras.empty() || !cameras.front()->clearWithBackground) {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
  }
  const std::vector<ScreenLayer*> layers = LayersInOrder();
  const std::vector<Rect> covered = CoversOfLaterLayers(layers);
  // An image effect reads the world around each pixel: it is drawn whole then.
  const bool effects = std::any_of(effects_.begin(), effects_.end(), [](ImageEffect* e) { return e->effectActive(); });
  hiddenLater_ = effects ? Rect{} : covered.front();
  DrawWorld();
  ApplyImageEffects();
  SDL_SetRenderTarget(sdl_, ownFrame_ ? nullptr : frame_);
  DrawScreenLayers(layers, covered);
  hiddenLater_ = {};
  // A new scene's frame with pictures still to make stays hidden; the last
  // one made whole is shown.
  const bool hidden = prepareFramesLeft_ > 0 && pictureRefused_;
  prepareFramesLeft_ = hidden ? prepareFramesLeft_ - 1 : 0;
  if (!hidden)
    Present();
  else if (!shownOnce_)
    PresentPlaceholder();
  // SDL batches drawing until something forces it; do the work here, so
  // frame timings show where it goes (and not in a later texture release).
  SDL_RenderFlush(sdl_);
  DropUnusedComposed();
  if (!hidden) PrepareSomeLargeSprites();
  SpriteLibrary::TrimCaches(framesDrawn_);
  ++framesDrawn_;
}

void Renderer::DrawWorld() {
  std::vector<Camera*> cameras = Camera::allCameras();
  std::vector<RendererComponent*> all = RendererComponent::All();
  for (Camera* cam : cameras) {
    DrawContext ctx{this, sdl_, cam, viewport_.w, viewport_.h, viewport_.h / (2.f * cam->orthographicSize)};
    // Sort keys found once a renderer, not at every comparison (the layer is
    // looked up by its name).
    struct Keyed {
      int layer, order;
      float z;
      RendererComponent* r;
    };
    std::vector<Keyed> drawn;
    for (RendererComponent* r : all)
      if (r->IsVisibleFrom(*cam))
        drawn.push_back({r->sortingLayerIndex(), r->sortingOrder, r->transform().position().z, r});
    std::stable_sort(drawn.begin(), drawn.end(), [](const Keyed& a, const Keyed& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      return a.z > b.z;
    });
    // The clear waits for the first renderer: one that covers the whole
    // frame opaquely (a sky) makes it needless.
    bool clear = cam->clearWithBackground;
    for (const Keyed& k : drawn) {
      if (clear) {
        clear = false;
        if (k.r->DrawCoveringTarget(ctx)) continue;
        ClearWith(cam->backgroundColor);
      }
      DrawAroundHidden(*k.r, ctx);
    }
    if (clear) ClearWith(cam->backgroundColor);
  }
}

// Wipes the whole target, including what earlier cameras drew. Alpha is forced to 255, so the
// frame stays opaque whatever the colour's own alpha.
void Renderer::ClearWith(Color color) {
  SDL_Color c = ToSDL(color);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, 255);
  SDL_RenderClear(sdl_);
}

void Renderer::ApplyImageEffects() {
  for (size_t i = 0; i < effects_.size(); ++i) {
    ImageEffect* e = effects_[i];
    if (!e->effectActive()) continue;
    EnsureFrameTargets();
    if (!scratch_) return;
    if (ownFrame_) {
      // The frame so far becomes the effect's source, and the frame its target.
      SDL_SetRenderTarget(sdl_, nullptr);
      SDL_UpdateTexture(scratch_, nullptr, ownFrame_->pixels, ownFrame_->pitch);
      SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
      SDL_RenderClear(sdl_);
      e->RenderImage(*this, scratch_);
      continue;
    }
    SDL_SetRenderTarget(sdl_, scratch_);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    e->RenderImage(*this, frame_);
    std::swap(frame_, scratch_);
  }
}

namespace {
float Area(Rect r) { return r.width * r.height; }
Rect Overlap(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

// A world renderer under a screen layer's opaque part: left out when its
// box lies inside it, drawn in the four bands of the screen around it when
// that saves enough pixels to pay for four draws (each pixel of the screen
// outside the part is in one band).
void Renderer::DrawAroundHidden(RendererComponent& r, DrawContext& ctx) {
  constexpr float kWorthIt = 4096;  // pixels
  const Rect h = hiddenLater_;
  if (Area(h) <= 0) {
    r.Draw(ctx);
    return;
  }
  const Bounds b = r.bounds();
  const Vector3 lo = ctx.camera->WorldToScreenPoint(b.min()), hi = ctx.camera->WorldToScreenPoint(b.max());
  const Rect box(std::min(lo.x, hi.x) - 1, std::min(lo.y, hi.y) - 1, std::fabs(hi.x - lo.x) + 2,
                 std::fabs(hi.y - lo.y) + 2);
  const float gain = Area(Overlap(box, h));
  if (gain >= Area(box)) return;
  if (gain < kWorthIt || gain * 4 < Area(box)) {
    r.Draw(ctx);
    return;
  }
  const float sw = static_cast<float>(viewport_.w), sh = static_cast<float>(viewport_.h);
  for (Rect band : {Rect{0, h.yMax(), sw, sh - h.yMax()}, Rect{0, 0, sw, h.y}, Rect{0, h.y, h.x, h.height},
                    Rect{h.xMax(), h.y, sw - h.xMax(), h.height}}) {
    if (Area(Overlap(band, box)) <= 0) continue;
    float x, y, w, hh;
    ToTargetRect(band, x, y, w, hh);
    const SDL_Rect clip{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(hh)};
    SDL_RenderSetClipRect(sdl_, &clip);
    r.Draw(ctx);
  }
  SDL_RenderSetClipRect(sdl_, nullptr);
}

std::vector<ScreenLayer*> Renderer::LayersInOrder() const {
  std::vector<ScreenLayer*> order = layers_;
  std::stable_sort(order.begin(), order.end(),
                   [](ScreenLayer* a, ScreenLayer* b) { return a->screenOrder() < b->screenOrder(); });
  return order;
}

// For the world (the first) and then each layer, the largest part of the
// screen that one layer drawn after it will cover opaquely.
std::vector<Rect> Renderer::CoversOfLaterLayers(const std::vector<ScreenLayer*>& order) {
  std::vector<Rect> hidden(order.size() + 1);
  Rect largest;
  for (size_t i = order.size(); i-- > 0;) {
    hidden[i + 1] = largest;
    const Rect cover = order[i]->CoverAhead(*this);
    if (Area(cover) > Area(largest)) largest = cover;
  }
  hidden[0] = largest;
  return hidden;
}

void Renderer::DrawScreenLayers(const std::vector<ScreenLayer*>& order, const std::vector<Rect>& hidden) {
  for (size_t i = 0; i < order.size(); ++i) {
    if (std::find(layers_.begin(), layers_.end(), order[i]) == layers_.end()) continue;
    hiddenLater_ = hidden[i + 1];
    order[i]->DrawScreen(*this);
  }
}

// Before the first whole picture (the first scene still making its
// pictures) the window shows the main camera's background colour.
void Renderer::PresentPlaceholder() {
  if (options_.headless) return;
  const Camera* cam = Camera::main();
  SDL_SetRenderTarget(sdl_, nullptr);
  ClearWith(cam ? cam->backgroundColor : Color{0, 0, 0, 1});
  SDL_RenderPresent(sdl_);
}

void Renderer::Present() {
  shownOnce_ = true;
  if (options_.headless) return;  // the frame texture is the result
  SDL_SetRenderTarget(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  SDL_RenderClear(sdl_);
  SDL_Rect dst{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
  SDL_RenderCopy(sdl_, frame_, nullptr, &dst);
  SDL_RenderPresent(sdl_);
}

// ---- helpers -------------------------------------------------------------------------

void Renderer::ToTargetRect(Rect r, float& x, float& y, float& w, float& h) const {
  x = r.x;
  // Turns the y axis over and moves from the bottom edge to the top edge: with a viewport 1080
  // high, a rectangle at y = 100 with height 50 starts at row 930.
  y = static_cast<float>(viewport_.h) - (r.y + r.height);
  w = r.width;
  h = r.height;
}

namespace {
int Bits(float f) { return BitCast<int>(f); }

constexpr SDL_Color kUntinted{255, 255, 255, 255};

bool Tinted(SDL_Color c) { return c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255; }

int Argb(SDL_Color c) {
  return static_cast<int>((static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                          (static_cast<uint32_t>(c.g) << 8) | c.b);
}

// Copies `tex` into the whole of the current target with the tint `c` and no
// blending (the tint's alpha multiplies the picture's), stretched as the
// software renderer stretches a copy.
void CopyPlain(SDL_Renderer* sdl, SDL_Texture* tex, const SDL_Rect* from, const SDL_FRect* to, SDL_Color c) {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_RenderCopyF(sdl, tex, from, to);
  SDL_SetTextureBlendMode(tex, mode);
}

// The whole pixels inside `r` (target pixels), moved by (-ox, -oy).
SDL_Rect InnerPixels(const SDL_FRect& r, int ox, int oy) {
  int x0 = static_cast<int>(std::ceil(r.x)) - ox, y0 = static_cast<int>(std::ceil(r.y)) - oy;
  int x1 = static_cast<int>(std::floor(r.x + r.w)) - ox, y1 = static_cast<int>(std::floor(r.y + r.h)) - oy;
  return {x0, y0, x1 - x0, y1 - y0};
}

// Only static textures may be composed. Streaming and target textures are meant to be redrawn in
// place, which would leave the key unchanged and the composed picture out of date. Also reports
// the size.
bool StaticTexture(SDL_Texture* tex, int& w, int& h) {
  int access = 0;
  return SDL_QueryTexture(tex, nullptr, &access, &w, &h) == 0 && access == SDL_TEXTUREACCESS_STATIC;
}
}  // namespace

// `composed` (the tint already in its pixels) drawn with the blend mode of
// `tex`, at `to` (its own size). An untinted copy takes SDL's fast blitters,
// where a tinted one goes through a generic per-pixel path several times
// slower; an opaque part is copied without blending, the rest around it
// blended.
void Renderer::CopyComposed(SDL_Texture* composed, SDL_Texture* tex, const SDL_Rect& to) {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_SetTextureColorMod(composed, 255, 255, 255);
  SDL_SetTextureAlphaMod(composed, 255);
  const Composed* c = FindComposed(composed);
  const int* o = c ? c->opaque : nullptr;
  if (mode != SDL_BLENDMODE_BLEND || !o || o[2] <= 0 || o[3] <= 0) {
    SDL_SetTextureBlendMode(composed, mode);
    Copy(composed, nullptr, to);
    return;
  }
  auto part = [&](int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect from{x, y, w, h}, at{to.x + x, to.y + y, w, h};
    Copy(composed, &from, at);
  };
  SDL_SetTextureBlendMode(composed, SDL_BLENDMODE_BLEND);
  part(0, 0, to.w, o[1]);
  part(0, o[1] + o[3], to.w, to.h - o[1] - o[3]);
  part(0, o[1], o[0], o[3]);
  part(o[0] + o[2], o[1], to.w - o[0] - o[2], o[3]);
  SDL_SetTextureBlendMode(composed, SDL_BLENDMODE_NONE);
  part(o[0], o[1], o[2], o[3]);
  float x = static_cast<float>(to.x + o[0]), y = static_cast<float>(viewport_.h - (to.y + o[1] + o[3]));
  lastOpaque_ = {x, y, static_cast<float>(o[2]), static_cast<float>(o[3])};
}

void Renderer::Copy(SDL_Texture* tex, const SDL_Rect* from, const SDL_Rect& to) {
  if (!BlendOnCpu(tex, from, to)) SDL_RenderCopy(sdl_, tex, from, &to);
}

void Renderer::CopyStretched(SDL_Texture* tex, const SDL_FRect& to) {
  if (!StretchOnCpu(tex, to)) SDL_RenderCopyF(sdl_, tex, nullptr, &to);
}

// SDL's nearest-pixel stretch of a whole picture: target column i of the
// stretched picture takes source column (incx / 2 + i * incx) >> 16, where
// incx = (source width << 16) / target width, and rows alike.
bool Renderer::StretchOnCpu(SDL_Texture* tex, const SDL_FRect& to) {
  if (!FrameIsTarget() || SDL_RenderIsClipEnabled(sdl_)) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scale = SDL_ScaleModeLinear;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_GetTextureScaleMode(tex, &scale);
  SDL_GetTextureColorMod(tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex, &a);
  if (mode != SDL_BLENDMODE_NONE || scale != SDL_ScaleModeNearest || (r & g & b & a) != 255) return false;
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  // Whole pixels, as the software renderer places a copy.
  const SDL_Rect d{static_cast<int>(to.x), static_cast<int>(to.y), static_cast<int>(to.w), static_cast<int>(to.h)};
  if (d.w <= 0 || d.h <= 0 || d.w > 65535 || d.h > 65535) return false;
  const SDL_Rect frame{0, 0, ownFrame_->w, ownFrame_->h};
  SDL_Rect shown{};
  if (!SDL_IntersectRect(&d, &frame, &shown)) return true;
  const uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!PixelsOf(tex, access, pixels, pitch)) return false;
  const Uint32 incx = (static_cast<Uint32>(tw) << 16) / static_cast<Uint32>(d.w);
  const Uint32 incy = (static_cast<Uint32>(th) << 16) / static_cast<Uint32>(d.h);
  std::vector<int>& columns = stretchColumns_;
  columns.resize(static_cast<size_t>(shown.w));
  for (int x = 0; x < shown.w; ++x)
    columns[static_cast<size_t>(x)] =
        static_cast<int>((incx / 2 + static_cast<Uint32>(shown.x - d.x + x) * incx) >> 16);
  const auto* src = reinterpret_cast<const uint8_t*>(pixels);
  auto* out = static_cast<uint8_t*>(ownFrame_->pixels);
  for (int y = 0; y < shown.h; ++y) {
    const int sy = static_cast<int>((incy / 2 + static_cast<Uint32>(shown.y - d.y + y) * incy) >> 16);
    const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(sy) * pitch);
    auto* dst = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(shown.y + y) * ownFrame_->pitch) + shown.x;
    for (int x = 0; x < shown.w; ++x) dst[x] = row[columns[static_cast<size_t>(x)]];
  }
  SDL_UnlockTexture(tex);
  return true;
}

SDL_Texture* Renderer::ReadableTexture(SDL_Surface* argb) {
  if (!ownFrame_ || !argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888)
    return argb ? SDL_CreateTextureFromSurface(sdl_, argb) : nullptr;
  SDL_Texture* t = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
  if (t && SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t ? t : SDL_CreateTextureFromSurface(sdl_, argb);
}

// The pixels of a texture Copy may read: a streaming one's own (see
// StreamingTexturesReadBack), left locked for the caller to unlock, or a
// composed one's copy.
bool Renderer::PixelsOf(SDL_Texture* tex, int access, const uint32_t*& pixels, int& pitch) {
  if (access == SDL_TEXTUREACCESS_STREAMING) {
    void* p = nullptr;
    if (SDL_LockTexture(tex, nullptr, &p, &pitch) != 0) return false;
    pixels = static_cast<const uint32_t*>(p);
    return true;
  }
  const Composed* c = access == SDL_TEXTUREACCESS_TARGET ? FindComposed(tex) : nullptr;
  if (!c || c->pixels.empty()) return false;
  pixels = c->pixels.data();
  pitch = c->w * 4;
  return true;
}

bool Renderer::BlendOnCpu(SDL_Texture* tex, const SDL_Rect* from, const SDL_Rect& to) {
  if (!FrameIsTarget()) return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_GetTextureColorMod(tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex, &a);
  // Opaque copies are SDL's row copies, as fast as any; tinted ones take its other arithmetic.
  if (mode != SDL_BLENDMODE_BLEND || (r & g & b & a) != 255) return false;
  Uint32 format = 0;
  int access = 0, tw = 0, th = 0;
  if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888) return false;
  SDL_Rect src = from ? *from : SDL_Rect{0, 0, tw, th};
  if (src.w != to.w || src.h != to.h || src.x < 0 || src.y < 0 || src.x + src.w > tw || src.y + src.h > th)
    return false;
  SDL_Rect clip{0, 0, ownFrame_->w, ownFrame_->h}, shown{};
  if (SDL_RenderIsClipEnabled(sdl_)) {
    SDL_Rect c{};
    SDL_RenderGetClipRect(sdl_, &c);
    if (!SDL_IntersectRect(&clip, &c, &clip)) return true;
  }
  if (!SDL_IntersectRect(&to, &clip, &shown)) return true;
  const uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!PixelsOf(tex, access, pixels, pitch)) return false;
  const auto* first = reinterpret_cast<const uint8_t*>(pixels) +
                      static_cast<ptrdiff_t>(src.y + shown.y - to.y) * pitch +
                      static_cast<ptrdiff_t>(src.x + shown.x - to.x) * 4;
  auto* frame = static_cast<uint8_t*>(ownFrame_->pixels) + static_cast<ptrdiff_t>(shown.y) * ownFrame_->pitch +
                static_cast<ptrdiff_t>(shown.x) * 4;
  render::BlendOver(reinterpret_cast<const uint32_t*>(first), pitch, reinterpret_cast<uint32_t*>(frame),
                    ownFrame_->pitch, shown.w, shown.h);
  if (access == SDL_TEXTUREACCESS_STREAMING) SDL_UnlockTexture(tex);
  return true;
}

// On the software renderer a stretched copy makes temporary surfaces and
// stretches again at every draw, and a tinted one blends on a slow path. One
// drawn the same way (size and tint) in consecutive frames is stretched and
// tinted once into a composed texture (the same stretch and tint, so the
// same pixels) and copied from then on.
bool Renderer::CopyComposedOnCpu(SDL_Texture* tex, const SDL_Rect* from, const SDL_FRect& dst, SDL_Color c) {
  int tw = 0, th = 0;
  if (!StaticTexture(tex, tw, th)) return false;
  SDL_Rect src = from ? *from : SDL_Rect{0, 0, tw, th};
  // Whole pixels, as the software renderer places a copy.
  SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  if (to.w <= 0 || to.h <= 0 || (to.w == src.w && to.h == src.h && !Tinted(c))) return false;
  bool fresh = false;
  SDL_Texture* composed =
      ComposedTexture({tex, TextureToken(tex), {src.x, src.y, src.w, src.h, Argb(c)}}, to.w, to.h, fresh);
  if (!composed) return false;
  if (fresh)
    ComposeInto(composed, [&] {
      CopyPlain(sdl_, tex, &src, nullptr, c);
      if (c.a == 255) FindOpaquePart(composed, {0, 0, to.w, to.h});
    });
  CopyComposed(composed, tex, to);
  return true;
}

void Renderer::DrawTexture(SDL_Texture* tex, Rect screenRect, Color color, float degrees, Flip flip, Rect source) {
  lastOpaque_ = {};
  if (!tex || !sdl_ || color.a <= 0) return;
  SDL_FRect dst;
  ToTargetRect(screenRect, dst.x, dst.y, dst.w, dst.h);
  SDL_Color c = ToSDL(color);
  SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width),
               static_cast<int>(source.height)};
  const SDL_Rect* from = source.width > 0 ? &src : nullptr;
  if (degrees == 0 && flip == Flip::None && software_ && CopyComposedOnCpu(tex, from, dst, c)) return;
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  if (degrees == 0 && flip == Flip::None) {
    // The plain copy: the software renderer's rotate/flip path builds a
    // temporary surface for every draw, even at angle 0.
    SDL_RenderCopyF(sdl_, tex, from, &dst);
    return;
  }
  SDL_RenderCopyExF(sdl_, tex, from, &dst, -degrees, nullptr, static_cast<SDL_RendererFlip>(static_cast<int>(flip)));
}

void Renderer::DrawNineSlice(SDL_Texture* tex, Rect r, SliceBorder b, float scale, Color color, bool fillCenter) {
  lastOpaque_ = {};
  if (!tex || !sdl_ || color.a <= 0) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // Corners never overlap: shrink the borders when the rectangle is small.
  float l = b.left * scale, rr = b.right * scale, bo = b.bottom * scale, t = b.top * scale;
  float fx = (l + rr) > r.width && l + rr > 0 ? r.width / (l + rr) : 1.f;
  float fy = (bo + t) > r.height && bo + t > 0 ? r.height / (bo + t) : 1.f;
  l *= fx, rr *= fx, bo *= fy, t *= fy;
  // Columns and rows in texture pixels (top-left origin) and in screen pixels (bottom-left).
  float sx[4] = {0, b.left, tw - b.right, static_cast<float>(tw)};
  float sy[4] = {0, b.top, th - b.bottom, static_cast<float>(th)};
  float dx[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  float dyTop[4] = {r.y + r.height, r.y + r.height - t, r.y + bo, r.y};
  struct Piece {
    SDL_Rect src;
    SDL_FRect dst;  // target pixels
  };
  Piece pieces[9];
  int count = 0, centre = -1;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      Rect src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
      Rect dst(dx[col], dyTop[row + 1], dx[col + 1] - dx[col], dyTop[row] - dyTop[row + 1]);
      if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) continue;
      if (row == 1 && col == 1) centre = count;
      Piece& p = pieces[count++];
      p.src = {static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.width),
               static_cast<int>(src.height)};
      ToTargetRect(dst, p.dst.x, p.dst.y, p.dst.w, p.dst.h);
    }
  }
  SDL_Color c = ToSDL(color);
  // The software renderer: the nine pieces composed once into one picture
  // at whole-pixel offsets (each piece lands on the pixels it would cover on
  // the frame) and copied with the tint in later frames.
  if (software_ && StaticTexture(tex, tw, th)) {
    float x, y, w, h;
    ToTargetRect(r, x, y, w, h);
    int ox = static_cast<int>(std::floor(x)), oy = static_cast<int>(std::floor(y));
    int cw = static_cast<int>(std::ceil(x + w)) - ox, ch = static_cast<int>(std::ceil(y + h)) - oy;
    bool fresh = false;
    ComposeKey key{tex,
                   TextureToken(tex),
                   {Bits(x - ox), Bits(y - oy), Bits(w), Bits(h), Bits(l), Bits(rr), Bits(bo), Bits(t),
                    fillCenter ? 1 : 0, Bits(scale), Argb(c)}};
    if (SDL_Texture* composed = ComposedTexture(key, cw, ch, fresh)) {
      if (fresh) {
        ComposeInto(composed, [&] {
          SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
          SDL_RenderClear(sdl_);
          for (int i = 0; i < count; ++i) {
            SDL_FRect at{pieces[i].dst.x - ox, pieces[i].dst.y - oy, pieces[i].dst.w, pieces[i].dst.h};
            CopyPlain(sdl_, tex, &pieces[i].src, &at, c);
          }
          if (centre >= 0 && c.a == 255) FindOpaquePart(composed, InnerPixels(pieces[centre].dst, ox, oy));
        });
      }
      CopyComposed(composed, tex, {ox, oy, cw, ch});
      return;
    }
  }
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  for (int i = 0; i < count; ++i) SDL_RenderCopyF(sdl_, tex, &pieces[i].src, &pieces[i].dst);
}

// Translucent colours mix with what is there, because the blend mode set when the renderer was
// created applies to fills.
void Renderer::FillRect(Rect r, Color color) {
  if (!sdl_) return;
  SDL_FRect dst;
  ToTargetRect(r, dst.x, dst.y, dst.w, dst.h);
  SDL_Color c = ToSDL(color);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(sdl_, &dst);
}

bool Renderer::SaveScreenshot(const std::string& path) {
  if (!sdl_ || (!frame_ && !ownFrame_)) {
    Log::Write(LogLevel::Error, "screenshot " + path + ": nothing drawn yet");
    return false;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, viewport_.w, viewport_.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  SDL_Texture* before = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, ownFrame_ ? nullptr : frame_);
  bool ok = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
            IMG_SavePNG(s, path.c_str()) == 0;
  SDL_SetRenderTarget(sdl_, before);
  SDL_FreeSurface(s);
  if (!ok) Log::Write(LogLevel::Error, "screenshot " + path + ": " + SDL_GetError());
  return ok;
}

Color Renderer::ReadPixel(int x, int y) {
  if (!sdl_ || (!frame_ && !ownFrame_)) return Color::Clear();
  Uint32 px = 0;
  SDL_Rect r{x, viewport_.h - 1 - y, 1, 1};
  SDL_Texture* before = SDL_GetRenderTarget(sdl_);
  SDL_SetRenderTarget(sdl_, ownFrame_ ? nullptr : frame_);
  SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  SDL_SetRenderTarget(sdl_, before);
  return {((px >> 16) & 255) / 255.f, ((px >> 8) & 255) / 255.f, (px & 255) / 255.f, ((px >> 24) & 255) / 255.f};
}

}  // namespace engine
