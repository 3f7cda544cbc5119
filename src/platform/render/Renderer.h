// The renderer: one EngineSystem that owns the window (or the hidden
// offscreen one), the SDL renderer and the frame texture, and draws a frame:
// the world through each camera (by camera depth; inside a camera sorted by
// sorting layer, sorting order, then distance), the full-screen image
// effects, then the ScreenLayers (the interface canvases) by screenOrder.
//
// Coordinates of the screen (the letterboxed game area, `Screen::width()` x
// `Screen::height()` pixels) have their origin at the bottom-left, as Camera,
// Input and the game's arithmetic use. Every Draw* helper here takes
// rectangles in those screen pixels.
//
// Lifecycle:
// - Made by the app (or a test) with AddSystem<Renderer>(options) after the
//   Engine; Renderer::Current() is that instance until it is destroyed.
// - ScreenLayers are not owned: a layer removes itself before it dies.
// - Drawing happens only in Render() (frame phase 8); game code never draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/EngineSystem.h"
#include "platform/Math.h"
#include "platform/render/Resample.h"

struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class Renderer;
class Material;

// Something drawn over the world in screen space (a UI canvas, a debug overlay).
class ScreenLayer {
 public:
  virtual ~ScreenLayer() = default;
  // Lower orders are drawn first.
  virtual int screenOrder() const { return 0; }
  virtual void DrawScreen(Renderer& renderer) = 0;
  // Asked before anything of a frame is drawn, the topmost layer first: the
  // part of the screen (whole pixels) this layer will cover with opaque
  // pixels in this frame's drawing, as far as it knows then; width 0 when
  // none. What lower layers and the world draw there is never seen.
  virtual Rect CoverAhead(Renderer&) { return {}; }
};

// A full-screen pass over the rendered world (before the screen layers).
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual bool effectActive() const { return true; }
  // Draws `source` (the world as rendered so far, screen sized) onto the
  // current target, usually through Renderer::Blit with a material.
  virtual void RenderImage(Renderer& renderer, SDL_Texture* source) = 0;
};

struct RendererOptions {
  bool headless = false;
  int width = 540;  // logical (reference) screen size; also the first window size
  int height = 960;
  bool vsync = true;
  std::string title = "Zupi";
};

enum class Flip { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// Widths of the four borders of a 9-slice picture, in texture pixels.
struct SliceBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
};

class Renderer : public EngineSystem {
 public:
  explicit Renderer(RendererOptions options = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  static Renderer* Current();
  bool ok() const { return sdl_ != nullptr; }
  bool headless() const { return options_.headless; }

  SDL_Renderer* sdl() const { return sdl_; }
  SDL_Window* window() const { return window_; }
  // The whole drawable output in pixels (window or offscreen target).
  int outputWidth() const { return outputW_; }
  int outputHeight() const { return outputH_; }
  // The letterboxed game area inside the output, in output pixels (top-left origin, SDL style).
  struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Viewport viewport() const { return viewport_; }
  // Screen size in pixels = the viewport's size (what Screen::width/height say).
  int screenWidth() const { return viewport_.w; }
  int screenHeight() const { return viewport_.h; }
  // Reference size the UI lays out in (540 x 960) and the scale from it to the screen.
  int referenceWidth() const { return options_.width; }
  int referenceHeight() const { return options_.height; }
  float referenceScale() const { return viewport_.h / static_cast<float>(options_.height); }

  void AddScreenLayer(ScreenLayer* layer);
  void RemoveScreenLayer(ScreenLayer* layer);
  void AddImageEffect(ImageEffect* effect);
  void RemoveImageEffect(ImageEffect* effect);

  // ---- drawing helpers (screen pixels, origin bottom-left) -----------------
  // A texture into a rectangle, tinted by `color` (alpha included), rotated by
  // `degrees` counter-clockwise about the rectangle's centre, mirrored by `flip`.
  // `source` picks a part of the texture in texture pixels (top-left origin);
  // width 0 means the whole texture.
  void DrawTexture(SDL_Texture* texture, Rect screenRect, Color color = Color::White(), float degrees = 0,
                   Flip flip = Flip::None, Rect source = {});
  // A 9-slice: corners keep their size (border widths in texture pixels times
  // `borderScale`), edges stretch along, the centre stretches both ways.
  void DrawNineSlice(SDL_Texture* texture, Rect screenRect, SliceBorder border, float borderScale = 1.f,
                     Color color = Color::White(), bool fillCenter = true);
  void FillRect(Rect screenRect, Color color);
  // The part (screen pixels, whole ones) that the last DrawTexture or
  // DrawNineSlice covered with fully opaque pixels, as far as the renderer
  // knows it; width 0 when none. Drawing under it before is wasted.
  Rect lastOpaqueDrawn() const { return lastOpaque_; }
  // The part of the screen (whole pixels) that the screen layers after the
  // one being drawn (or after the world) will cover opaquely in this frame:
  // the largest such part any one of them announced; width 0 when none.
  // Drawing only there is wasted.
  Rect hiddenByLaterLayers() const { return hiddenLater_; }
  // Draws a texture over the whole current target through a material
  // (image effects); nullptr material copies it.
  void Blit(SDL_Texture* source, Material* material);
  // Converts a screen rectangle (bottom-left origin) to SDL's target pixels.
  void ToTargetRect(Rect screenRect, float& x, float& y, float& w, float& h) const;

  // ---- frames --------------------------------------------------------------
  // Frame phase 8: draws when drawing every frame (windows) or when a draw
  // was requested (headless runs draw only the frames someone looks at).
  void Render() override;
  // After a scene change, its first frames are drawn but not shown while
  // they make pictures beyond a few milliseconds' worth: the old scene's
  // last picture stays up meanwhile (a few frames at most; for the first
  // scene a flat colour), so no frame of the change is over the budget. Then the large
  // sprites of objects the new scene keeps inactive (an overlay that appears
  // later) are made a few per frame, so their first frame does not stall.
  void SceneLoaded(const std::string& name) override;
  // Something that appears now (a window opened over the scene) makes its
  // pictures in the next frames as a new scene's first frames do: a few
  // milliseconds a frame, the frames hidden and the last whole picture shown
  // until one is whole (before the first one, the camera's background colour).
  void MakePicturesOverFrames();
  // Whether a picture may be made now (a sprite rasterised, a text
  // rendered); false only in those first frames, once they spent their
  // share, and the frame is then not shown. The caller draws nothing instead.
  bool MayMakePicture();
  // Whether a picture that only saves later work (a sprite's exact raster,
  // drawn stretched meanwhile) may be made in this frame: while its drawing
  // took less than a few milliseconds, so that many sprites holding still
  // at once make theirs over several frames.
  bool MayMakeSpareTimePicture() const;
  // True while the new scene's first frames are being made and not shown.
  bool preparingScene() const { return prepareFramesLeft_ > 0; }
  void Draw();
  void RequestDraw() { drawRequested_ = true; }
  void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
  bool drawEveryFrame() const { return drawEveryFrame_; }
  // Reacts to a window size change (the app calls it on SDL's resize event).
  void OnWindowResized();
  // Writes the last drawn frame as a PNG; false (and a log line) on failure.
  bool SaveScreenshot(const std::string& pngPath);
  // Reads one pixel of the last frame at screen pixel (x, y), origin bottom-left (tests).
  Color ReadPixel(int x, int y);
  uint64_t framesDrawn() const { return framesDrawn_; }

  // True for SDL's software renderer (headless runs, or no GPU driver),
  // where turning, mirroring and stretching are done on the CPU per draw.
  bool software() const { return software_; }
  // A streaming texture (ARGB8888, as the frame) of at least w x h pixels that drawing code
  // fills on the CPU and copies from within the same frame; nullptr if SDL
  // cannot make one.
  SDL_Texture* CpuScratch(int w, int h);
  // A list the CPU drawing code reuses between draws (no allocation a draw).
  std::vector<render::PixelRect>& CpuStrips() { return cpuStrips_; }
  // Copies `from` (texture pixels, nullptr: all of it) of `texture` to `to`
  // (target pixels, whole ones) as SDL_RenderCopy would, with the texture's
  // blend mode and modulation. An untinted see-through copy at the texture's
  // own size onto a frame the renderer owns, from a texture it can read (see
  // ReadableTexture), is blended by the game's own blitter: the same pixels,
  // several times faster than SDL's.
  void Copy(SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect& to);
  // A whole texture stretched into `to` (target pixels) as SDL_RenderCopyF
  // stretches it. On the game's own frame, from a texture Copy can read,
  // unblended and untinted at SDL's nearest-pixel scaling, the pixels SDL's
  // stretch would pick are copied straight into the frame, without the
  // temporary picture SDL makes and clears for each copy that reaches past
  // the frame's edges (a shaking screen's).
  void CopyStretched(SDL_Texture* texture, const SDL_FRect& to);
  // A static-content texture of `argb` (ARGB8888) that Copy can read on the
  // CPU where it blends itself (a streaming one on the software renderer
  // drawing into its own frame), else SDL's usual texture of it.
  SDL_Texture* ReadableTexture(SDL_Surface* argb);
  // What a composed texture shows: made from `a` and `b` (pictures, or a
  // texture and its TextureToken) with `values` (a mix, a layout).
  struct ComposeKey {
    const void* a = nullptr;
    const void* b = nullptr;
    std::array<int, 12> values{};
    bool operator==(const ComposeKey&) const = default;
  };
  // A target texture of w x h pixels in the frame's format that drawing code
  // fills once and copies from in later frames, found again by its key.
  // nullptr in the first frame that asks for a key (the caller draws
  // directly then: drawings that change mostly change in every frame); in
  // the next frame the texture, with `fresh` set, to be filled, and from
  // then on the same texture. The end of a frame that did not ask for a key
  // drops its texture.
  SDL_Texture* ComposedTexture(const ComposeKey& key, int w, int h, bool& fresh);
  // Fills `target` by drawing through `fill`, then puts back the frame's
  // target, its clip rectangle and the draw colour.
  template <class F>
  void ComposeInto(SDL_Texture* target, F&& fill) {
    ComposeState s = BeginCompose(target);
    fill();
    EndCompose(s);
  }
  // A number that names one texture for as long as it lives (a later texture
  // at the same address gets another), for the keys above.
  static const void* TextureToken(SDL_Texture* texture);

 private:
  bool CreateWindowAndRenderer();
  void UpdateViewport();
  void EnsureFrameTargets();
  void DrawWorld();
  void DrawAroundHidden(class RendererComponent& r, struct DrawContext& ctx);
  std::vector<ScreenLayer*> LayersInOrder() const;
  std::vector<Rect> CoversOfLaterLayers(const std::vector<ScreenLayer*>& order);
  void ClearWith(Color color);
  void ApplyImageEffects();
  void DrawScreenLayers(const std::vector<ScreenLayer*>& order, const std::vector<Rect>& hidden);
  void Present();
  void PresentPlaceholder();

  bool BlendOnCpu(SDL_Texture* tex, const SDL_Rect* from, const SDL_Rect& to);
  bool StretchOnCpu(SDL_Texture* tex, const SDL_FRect& to);
  bool PixelsOf(SDL_Texture* tex, int access, const uint32_t*& pixels, int& pitch);
  bool FrameIsTarget() const;

  RendererOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  // Headless on the software renderer, the frame is a surface of the game's
  // (the renderer's own output) so that see-through layers can be blended
  // into it directly, and frame_ is not made; nullptr otherwise. Image
  // effects then read a copy of it (scratch_, a streaming texture).
  SDL_Surface* ownFrame_ = nullptr;
  SDL_Texture* frame_ = nullptr;    // the screen-sized picture of this frame
  SDL_Texture* scratch_ = nullptr;  // the second buffer of image effects
  SDL_Texture* cpuScratch_ = nullptr;
  int cpuScratchW_ = 0, cpuScratchH_ = 0;
  std::vector<render::PixelRect> cpuStrips_;
  std::vector<int> stretchColumns_;
  struct Composed {
    ComposeKey key;
    int w = 0, h = 0;
    SDL_Texture* texture = nullptr;  // nullptr: seen once, waiting for the next frame
    uint64_t frame = 0;              // the last frame that asked for it
    int opaque[4] = {0, 0, 0, 0};    // x, y, w, h: a part every pixel of which is opaque
    std::vector<uint32_t> pixels;    // a copy of its pixels, for Copy to blend on the CPU
  };
  struct ComposeState {
    SDL_Texture* target = nullptr;
    int clip[4] = {0, 0, 0, 0};  // x, y, w, h
    bool clipped = false;
    unsigned char color[4] = {0, 0, 0, 0};
  };
  ComposeState BeginCompose(SDL_Texture* target);
  void EndCompose(const ComposeState& s);
  void DropUnusedComposed();
  void PrepareSomeLargeSprites();
  bool CopyComposedOnCpu(SDL_Texture* tex, const SDL_Rect* from, const SDL_FRect& dst, SDL_Color c);
  Composed* FindComposed(SDL_Texture* texture);
  void FindOpaquePart(SDL_Texture* composed, const SDL_Rect& candidate);
  void CopyComposed(SDL_Texture* composed, SDL_Texture* tex, const SDL_Rect& to);
  std::vector<Composed> composed_;
  int64_t composedPixels_ = 0;  // of the composed textures made
  Rect lastOpaque_;
  Rect hiddenLater_;
  // Large pictures of the scene's inactive objects, made a few per drawn
  // frame after a scene load, so that showing them later is no hitch and
  // the load's own frame stays short.
  struct LargeSprite {
    class Sprite* sprite = nullptr;
    int w = 0, h = 0;
  };
  std::vector<LargeSprite> largeToPrepare_;
  int prepareFramesLeft_ = 0;
  bool shownOnce_ = false;       // a whole frame was shown
  bool pictureRefused_ = false;  // this frame left a picture unmade
  uint64_t drawStart_ = 0;
  bool software_ = false;
  int outputW_ = 0, outputH_ = 0;
  Viewport viewport_;
  std::vector<ScreenLayer*> layers_;
  std::vector<ImageEffect*> effects_;
  uint64_t framesDrawn_ = 0;
  bool drawEveryFrame_ = true;
  bool drawRequested_ = false;
};

}  // namespace engine
