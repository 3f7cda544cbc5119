// Canvases: the roots of interface trees, drawn over the world as screen
// layers, and their helpers.
//
//   Canvas        renderMode 0: screen-space overlay (drawn above everything,
//                 by sortingOrder); 1: placed in front of a camera at
//                 planeDistance (drawn over the world, below the overlays);
//                 2: world space (its Transform and rectangle are scene
//                 data, in world units; drawn through worldCamera, or the
//                 main camera). Screen canvases place their Transform so
//                 that world positions of their elements are screen pixels.
//   CanvasScaler  uiScaleMode 0: one reference pixel is one screen pixel
//                 (times scaleFactor); 1: scale with the screen from
//                 referenceResolution (540 x 960 portrait), matching width (0)
//                 or height (1) or between.
//   CanvasGroup   alpha, interactable and blocksRaycasts for a whole subtree.
//   RectMask2D    clips drawing and hit tests of its subtree to its rectangle
//                 ("Mask" is the same clip, optionally hiding its own image).
//
// Lifecycle: a root canvas is a ScreenLayer of the Renderer (if there is
// one) while it is enabled and active; waking one starts the interface
// system, which finds the root canvases of the world each frame to lay out
// and hit-test them. Nested canvases are plain parts of their root.
#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/Renderer.h"

namespace engine {

class Graphic;
class RectTransform;

// What the walk over an interface tree carries from parents to children.
struct UiWalkState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  std::optional<Rect> clip;  // screen pixels
  Vector2 offset{};          // screen pixels (a pressed button sinks its content)
};

struct UiDrawContext {
  Renderer* renderer = nullptr;
  const UiWalkState* state = nullptr;
  float scale = 1;  // screen pixels per reference pixel
};

class Canvas : public Component, public ScreenLayer {
  ZUPI_COMPONENT(Canvas)
 public:
  enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

  static void Fields(FieldList& f);
  ~Canvas() override;

  bool isRootCanvas() const;
  // Screen pixels per reference pixel.
  float scaleFactor() const;
  // The canvas size in reference pixels (the screen divided by the scale).
  Vector2 referenceSize() const;
  // Places a root canvas's Transform: screen centre, scaled to the screen.
  void PlaceRoot(Transform& t) const;
  bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
  // World positions of this canvas's elements and screen pixels, both ways
  // (the same numbers for a screen canvas).
  Vector2 WorldToScreen(Vector3 world) const;
  Vector3 ScreenToWorld(Vector2 screen) const;

  // Lays out this tree: layout groups arrange, then every rectangle is applied.
  void RefreshLayout();
  static void ForceUpdateCanvases();
  // The enabled root canvases, lowest drawn first.
  static std::vector<Canvas*> RootCanvases();

  // Visits every active object of the tree in drawing order.
  void Walk(const std::function<void(GameObject*, const UiWalkState&)>& visit) const;
  // The topmost graphic that takes the pointer at a screen point, or nullptr.
  Graphic* Raycast(Vector2 screen) const;

  int screenOrder() const override;
  void DrawScreen(Renderer& renderer) override;
  Rect CoverAhead(Renderer& renderer) override;

  void OnEnable() override;
  void OnDisable() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  float planeDistance = 100;
  Ref<GameObject> worldCamera;

 private:
  struct Drawn {
    Graphic* graphic;
    UiWalkState state;
    std::optional<Rect> quad;  // on the screen, for a graphic with a RectTransform
  };
  // Where an image drew fully opaque pixels (screen pixels), and how it was
  // drawn: drawn the same way again it covers them again.
  struct Covering {
    Rect quad;
    Rect opaque;
    const void* sprite;
    uint64_t frame;
  };
  // What a frame draws, worked out once a frame (before the drawing when
  // the renderer asks what the canvas will cover).
  struct Plan {
    uint64_t frame = ~uint64_t{0};
    std::vector<Drawn> list;
    std::vector<int> covers;
  };
  const Plan& PlanFor(Renderer& renderer);
  std::vector<Drawn> DrawList();
  std::optional<Rect> CoveredLater(const std::vector<Drawn>& list, size_t i, const std::vector<int>& covers,
                                   Rect hiddenAbove) const;
  std::vector<int> CoveringNow(const std::vector<Drawn>& list, const UiDrawContext& ctx) const;
  void Remember(const Drawn& d, const UiDrawContext& ctx);
  bool HiddenWhole(const Drawn& d, Rect hiddenAbove) const;

  bool registered_ = false;
  std::unordered_map<const Graphic*, Covering> covering_;
  Plan plan_;
};

class CanvasScaler : public Component {
  ZUPI_COMPONENT(CanvasScaler)
 public:
  static void Fields(FieldList& f);
  float ScaleFor(int screenWidth, int screenHeight) const;

  int uiScaleMode = 1;  // 0 constant pixel size, 1 scale with screen size
  float scaleFactor = 1;
  Vector2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0.5f;
};

class CanvasGroup : public Component {
  ZUPI_COMPONENT(CanvasGroup)
 public:
  static void Fields(FieldList& f);
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class RectMask2D : public Component {
  ZUPI_COMPONENT(RectMask2D)
 public:
  static void Fields(FieldList&) {}
};

class Mask : public Component {
  ZUPI_COMPONENT(Mask)
 public:
  static void Fields(FieldList& f);
  bool showMaskGraphic = true;
};

}  // namespace engine
