#include "platform/ui/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/FieldTraits.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace engine {

ZUPI_REGISTER(Canvas)
ZUPI_REGISTER(CanvasScaler)
ZUPI_REGISTER(CanvasGroup)
ZUPI_REGISTER(RectMask2D)
ZUPI_REGISTER(Mask)

void Canvas::Fields(FieldList& f) {
  f("renderMode", &Canvas::renderMode)("sortingOrder", &Canvas::sortingOrder)("planeDistance", &Canvas::planeDistance)(
      "worldCamera", &Canvas::worldCamera);
}
void CanvasScaler::Fields(FieldList& f) {
  f("uiScaleMode", &CanvasScaler::uiScaleMode)("scaleFactor", &CanvasScaler::scaleFactor)(
      "referenceResolution", &CanvasScaler::referenceResolution)("matchWidthOrHeight",
                                                                 &CanvasScaler::matchWidthOrHeight);
}
void CanvasGroup::Fields(FieldList& f) {
  f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)("blocksRaycasts",
                                                                              &CanvasGroup::blocksRaycasts);
}
void Mask::Fields(FieldList& f) { f("showMaskGraphic", &Mask::showMaskGraphic); }

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
  if (uiScaleMode == 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return scaleFactor;
  float logW = std::log2(screenWidth / referenceResolution.x);
  float logH = std::log2(screenHeight / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * Mathf::Clamp01(matchWidthOrHeight));
}

Canvas::~Canvas() {
  if (registered_ && Renderer::Current()) Renderer::Current()->RemoveScreenLayer(this);
}

bool Canvas::isRootCanvas() const {
  for (GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

float Canvas::scaleFactor() const {
  const CanvasScaler* s = GetComponent<CanvasScaler>();
  float f = s && s->enabled() ? s->ScaleFor(Screen::width(), Screen::height()) : 1.f;
  return f > 1e-4f ? f : 1.f;
}

Vector2 Canvas::referenceSize() const {
  float f = scaleFactor();
  return {Screen::width() / f, Screen::height() / f};
}

void Canvas::PlaceRoot(Transform& t) const {
  float f = scaleFactor();
  float z = renderMode == RenderMode::ScreenSpaceOverlay ? 0.f : planeDistance;
  Vector3 pos{Screen::width() * 0.5f, Screen::height() * 0.5f, z};
  if (!(t.localPosition() == pos)) t.SetLocalPosition(pos);
  if (!(t.localScale() == Vector3{f, f, 1})) t.SetLocalScale({f, f, 1});
  if (t.localRotation() != 0) t.SetLocalRotation(0);
}

namespace {
Camera* ViewCamera(const Canvas& c) {
  if (GameObject* o = c.worldCamera.get())
    if (Camera* cam = o->GetComponent<Camera>()) return cam;
  return Camera::main();
}
}  // namespace

Vector2 Canvas::WorldToScreen(Vector3 world) const {
  if (isScreenSpace()) return world.xy();
  Camera* cam = ViewCamera(*this);
  return cam ? cam->WorldToScreenPoint(world).xy() : world.xy();
}

Vector3 Canvas::ScreenToWorld(Vector2 screen) const {
  if (isScreenSpace()) return {screen.x, screen.y, 0};
  Camera* cam = ViewCamera(*this);
  if (!cam) return {screen.x, screen.y, 0};
  Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, transform().position().z - cam->transform().position().z});
  return {w.x, w.y, transform().position().z};
}

namespace {

void LayoutNode(GameObject* o) {
  if (!o->activeSelf()) return;
  for (LayoutGroup* g : o->GetComponents<LayoutGroup>())
    if (g->enabled()) g->Arrange();
  if (auto* rt = o->GetComponent<RectTransform>()) rt->ApplyLayout();
  for (GameObject* c : o->children()) LayoutNode(c);
}

std::optional<Rect> Intersect(const std::optional<Rect>& a, Rect b) {
  if (!a) return b;
  float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
  return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

void WalkNode(GameObject* o, UiWalkState st, float scale,
              const std::function<void(GameObject*, const UiWalkState&)>& visit) {
  if (!o->activeSelf() || o->markedForDestroy()) return;
  if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
    st.alpha *= g->alpha;
    st.interactable = st.interactable && g->interactable;
    st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
  }
  visit(o, st);
  auto* rt = o->GetComponent<RectTransform>();
  auto* m2 = o->GetComponent<RectMask2D>();
  auto* m = o->GetComponent<Mask>();
  if (rt && ((m2 && m2->enabled()) || (m && m->enabled()))) {
    Rect r = rt->screenRect();
    st.clip = Intersect(st.clip, {r.x + st.offset.x, r.y + st.offset.y, r.width, r.height});
  }
  if (auto* s = o->GetComponent<Selectable>()) st.offset += s->contentOffset() * scale;
  // No callbacks run during a walk, so the child list cannot change under it.
  for (GameObject* c : o->children()) WalkNode(c, st, scale, visit);
}

bool HiddenMaskGraphic(const Graphic* g) {
  const Mask* m = g->GetComponent<Mask>();
  return m && m->enabled() && !m->showMaskGraphic;
}

}  // namespace

void Canvas::RefreshLayout() {
  if (auto* rt = GetComponent<RectTransform>())
    rt->ApplyLayout();
  else if (isScreenSpace())
    PlaceRoot(transform());
  LayoutNode(gameObject());
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  World* w = World::Current();
  if (!w) return out;
  for (Canvas* c : w->FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->screenOrder() < b->screenOrder(); });
  return out;
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : RootCanvases()) c->RefreshLayout();
}

void Canvas::Walk(const std::function<void(GameObject*, const UiWalkState&)>& visit) const {
  WalkNode(gameObject(), UiWalkState{}, scaleFactor(), visit);
}

Graphic* Canvas::Raycast(Vector2 screen) const {
  Graphic* hit = nullptr;
  Walk([&](GameObject* o, const UiWalkState& st) {
    if (!st.blocksRaycasts) return;
    if (st.clip && !st.clip->Contains(screen)) return;
    for (Graphic* g : o->GetComponents<Graphic>())
      if (g->enabled() && g->raycastTarget && g->Raycast(screen - st.offset)) hit = g;
  });
  return hit;
}

int Canvas::screenOrder() const {
  // Overlays draw above canvases placed in front of a camera.
  return sortingOrder + (renderMode == RenderMode::ScreenSpaceOverlay ? 100000 : 0);
}

void Canvas::DrawScreen(Renderer& renderer) {
  RefreshLayout();
  UiDrawContext ctx;
  ctx.renderer = &renderer;
  ctx.scale = scaleFactor();
  SDL_Renderer* sdl = renderer.sdl();
  std::optional<Rect> currentClip;
  auto setClip = [&](const std::optional<Rect>& clip) {
    if (clip == currentClip || !sdl) return;
    currentClip = clip;
    if (!clip) {
      SDL_RenderSetClipRect(sdl, nullptr);
      return;
    }
    float x, y, w, h;
    renderer.ToTargetRect(*clip, x, y, w, h);
    SDL_Rect r{static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::ceil(w)),
               static_cast<int>(std::ceil(h))};
    SDL_RenderSetClipRect(sdl, &r);
  };
  Walk([&](GameObject* o, const UiWalkState& st) {
    for (Graphic* g : o->GetComponents<Graphic>()) {
      if (!g->enabled() || HiddenMaskGraphic(g)) continue;
      setClip(st.clip);
      ctx.state = &st;
      g->DrawGraphic(ctx);
    }
  });
  setClip(std::nullopt);
}

void Canvas::OnEnable() {
  UiSystem::Ensure();
  if (!isRootCanvas() || registered_) return;
  if (Renderer* r = Renderer::Current()) {
    r->AddScreenLayer(this);
    registered_ = true;
  }
}

void Canvas::OnDisable() {
  if (!registered_) return;
  if (Renderer* r = Renderer::Current()) r->RemoveScreenLayer(this);
  registered_ = false;
}

}  // namespace engine
