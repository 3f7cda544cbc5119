// The base of everything the Renderer draws in the world (sprites, meshes):
// sorting, material, bounds and visibility.
//
// Draw order inside a camera: sorting layer (SortingLayers order), then
// sortingOrder, then farther objects first (higher z), then creation order.
// Renderers register themselves while enabled and active; game code only
// sets state, the Renderer draws.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"

namespace engine {

class Camera;
struct DrawContext;

class SortingLayers {
 public:
  // Names from back to front. The default is Background, Default, Foreground.
  static void Set(std::vector<std::string> names);
  static const std::vector<std::string>& Names();
  // Index of a layer; unknown names sort as "Default".
  static int IndexOf(const std::string& name);
};

class RendererComponent : public Component {
 public:
  // World-space box of what is drawn.
  virtual Bounds bounds() const = 0;
  // True when the bounds fall inside the view of an enabled camera that draws its layer.
  bool isVisible() const;
  bool IsVisibleFrom(const Camera& camera) const;

  // This renderer's own material (a copy of the shared one, made on first use).
  Material& material();
  MaterialRef sharedMaterial;

  void OnEnable() override;
  void OnDisable() override;

  // ---- engine side -------------------------------------------------------------
  virtual void Draw(DrawContext& ctx) = 0;
  // Draws itself and says true when that covers the whole target with opaque
  // pixels, so the camera need not clear under it; false, having drawn
  // nothing, otherwise (the default).
  virtual bool DrawCoveringTarget(DrawContext&) { return false; }
  int sortingLayerIndex() const { return SortingLayers::IndexOf(sortingLayerName); }
  // Enabled renderers on active objects, in creation order.
  static std::vector<RendererComponent*> All();

  // ---- scene data --------------------------------------------------------------
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";

  static void Fields(FieldList& f);

 private:
  bool ownMaterial_ = false;
};

}  // namespace engine
