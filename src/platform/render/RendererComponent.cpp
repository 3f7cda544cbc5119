/*
 * Keeps one program-wide list of enabled renderers and one list of sorting layer names. OnEnable
 * and OnDisable edit the first list, and All() hands out a filtered, sorted copy of it as plain
 * pointers. The visibility tests do not use that list: they compare a renderer's layer and bounds
 * with a camera.
 */
#include "platform/render/RendererComponent.h"

#include <algorithm>

#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/render/Camera.h"

namespace engine {

void RendererComponent::Fields(FieldList& f) {
  f("sortingOrder", &RendererComponent::sortingOrder)("sortingLayerName", &RendererComponent::sortingLayerName)(
      "material", &RendererComponent::sharedMaterial);
}

namespace {

std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Background", "Default", "Foreground"};
  return names;
}

std::vector<Ref<RendererComponent>>& Registered() {
  static std::vector<Ref<RendererComponent>> list;
  return list;
}

bool DrawsLayer(const Camera& cam, int layer) {
  // A layer outside 0..31 has no bit in the mask, and shifting by it would be undefined, so it
  // passes for every camera. Layer 5 passes when bit 5 (value 32) is set.
  return layer < 0 || layer > 31 || ((static_cast<uint32_t>(cam.cullingMask) >> layer) & 1u);
}

}  // namespace

void SortingLayers::Set(std::vector<std::string> names) { LayerNames() = std::move(names); }
const std::vector<std::string>& SortingLayers::Names() { return LayerNames(); }

int SortingLayers::IndexOf(const std::string& name) {
  const auto& n = LayerNames();
  auto it = std::find(n.begin(), n.end(), name);
  if (it != n.end()) return static_cast<int>(it - n.begin());
  // With the default names "Foreground" gives 2 and an unknown name 1; without a "Default" entry
  // unknown names give 0.
  auto def = std::find(n.begin(), n.end(), "Default");
  return def == n.end() ? 0 : static_cast<int>(def - n.begin());
}

void RendererComponent::OnEnable() {
  auto& l = Registered();
  // Dropping this renderer's old entry first keeps it from being listed, and so returned by All(),
  // twice.
  std::erase_if(l, [this](const Ref<RendererComponent>& r) { return !r || r.get() == this; });
  l.push_back(this);
}

void RendererComponent::OnDisable() {
  std::erase_if(Registered(), [this](const Ref<RendererComponent>& r) { return !r || r.get() == this; });
}

std::vector<RendererComponent*> RendererComponent::All() {
  auto& l = Registered();
  std::erase_if(l, [](const Ref<RendererComponent>& r) { return !r; });
  std::vector<RendererComponent*> out;
  out.reserve(l.size());
  for (auto& r : l)
    if (r->isActiveAndEnabled() && !r->markedForDestroy()) out.push_back(r.get());
  // Creation order, whatever order they were enabled in.
  std::stable_sort(out.begin(), out.end(),
                   [](RendererComponent* a, RendererComponent* b) { return a->instanceId() < b->instanceId(); });
  return out;
}

bool RendererComponent::IsVisibleFrom(const Camera& cam) const {
  if (!isActiveAndEnabled() || !DrawsLayer(cam, gameObject()->layer)) return false;
  return bounds().Intersects(cam.viewBounds());
}

bool RendererComponent::isVisible() const {
  for (Camera* c : Camera::allCameras())
    if (IsVisibleFrom(*c)) return true;
  return false;
}

Material& RendererComponent::material() {
  if (!ownMaterial_) {
    // From here sharedMaterial holds the private copy, and the flag stops later calls from cloning
    // again.
    sharedMaterial = sharedMaterial ? sharedMaterial->Clone() : Material::Create("Sprites/Default");
    ownMaterial_ = true;
  }
  return *sharedMaterial;
}

}  // namespace engine
