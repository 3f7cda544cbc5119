/*
 * Lays out, orders, hit-tests and draws the tree of interface objects under a canvas. A root
 * canvas registers as a layer of the renderer; PlanFor refreshes its layout once per drawn frame
 * and flattens the tree into a back-to-front list that CoverAhead and DrawScreen share. Drawing
 * and hit testing use the same walk, so clips and offsets agree between them. covering_ remembers
 * which images painted opaque pixels in the last frame, and while such an image stays unchanged,
 * DrawScreen may paint graphics beneath it only around its area. The plan reads that map before
 * drawing rewrites it.
 */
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

// Blends the width and height ratios as powers of two, so doubling one and halving the other
// cancel out at a match of 0.5. With a 540x960 reference on a 1080x960 screen the logs are 1 and
// 0: match 0 gives 2, match 1 gives 1, and 0.5 gives about 1.41.
float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
  if (uiScaleMode == 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return scaleFactor;
  float logW = std::log2(screenWidth / referenceResolution.x);
  float logH = std::log2(screenHeight / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * Mathf::Clamp01(matchWidthOrHeight));
}

Canvas::~Canvas() {
  // Covers a canvas destroyed while still registered, as the renderer would otherwise keep a
  // pointer to it; the renderer itself may already be gone.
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
  // referenceSize divides by this, so a zero, negative or tiny scale falls back to 1.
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
  // Each part is written only when it differs, so a canvas already in place leaves its transform
  // untouched.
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
  // The depth handed to the camera is the canvas's distance from it along z; the result is then
  // put exactly on the canvas's own plane.
  Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, transform().position().z - cam->transform().position().z});
  return {w.x, w.y, transform().position().z};
}

namespace {

// Works from parent to child: a group arranges and the object applies its own layout before the
// children apply theirs. An inactive object ends the descent, so its subtree keeps its old layout.
void LayoutNode(GameObject* o) {
  if (!o->activeSelf()) return;
  for (LayoutGroup* g : o->GetComponents<LayoutGroup>())
    if (g->enabled()) g->Arrange();
  if (auto* rt = o->GetComponent<RectTransform>()) rt->ApplyLayout();
  for (GameObject* c : o->children()) LayoutNode(c);
}

// No value means unclipped, while rectangles that don't meet give one of zero size, so "nothing
// visible" never turns into "no clip". Spans 0..100 and 150..250 give a start of 150 and a width
// of 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, Rect b) {
  if (!a) return b;
  float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
  return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The state is passed by value, so what an object changes reaches its own subtree and not its
// siblings.
void WalkNode(GameObject* o, UiWalkState st, float scale,
              const std::function<void(GameObject*, const UiWalkState&)>& visit) {
  if (!o->activeSelf() || o->markedForDestroy()) return;
  if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
    st.alpha *= g->alpha;
    st.interactable = st.interactable && g->interactable;
    st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
  }
  // The place of this call decides what applies to the object itself: its group's alpha and flags
  // do, but its own mask clip and content offset, added below, apply only to its children.
  visit(o, st);
  auto* rt = o->GetComponent<RectTransform>();
  auto* m2 = o->GetComponent<RectMask2D>();
  auto* m = o->GetComponent<Mask>();
  if (rt && ((m2 && m2->enabled()) || (m && m->enabled()))) {
    Rect r = rt->screenRect();
    // The offset gathered from the ancestors is added here, so clips are in final screen pixels
    // and can be compared with the pointer directly.
    st.clip = Intersect(st.clip, {r.x + st.offset.x, r.y + st.offset.y, r.width, r.height});
  }
  if (auto* s = o->GetComponent<Selectable>()) st.offset += s->contentOffset() * scale;
  // No callbacks run during a walk, so the child list cannot change under it.
  for (GameObject* c : o->children()) WalkNode(c, st, scale, visit);
}

// The graphics of an object without a list of them: the draw and the
// pointer's hit test each walk every element of a canvas every frame.
template <class Visit>
void ForEachGraphic(const GameObject* o, Visit&& visit) {
  for (const auto& c : o->components())
    if (Graphic* g = detail::ComponentAs<Graphic>(c.get())) visit(g);
}

// Only the drawing leaves such a graphic out. The mask still clips its children, and Raycast can
// still hit the graphic.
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
  // Back to front; the stable sort keeps canvases of equal order in the order they were found, so
  // they don't swap between calls.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->screenOrder() < b->screenOrder(); });
  return out;
}

void Canvas::ForceUpdateCanvases() {
  for (Canvas* c : RootCanvases()) c->RefreshLayout();
}

void Canvas::Walk(const std::function<void(GameObject*, const UiWalkState&)>& visit) const {
  WalkNode(gameObject(), UiWalkState{}, scaleFactor(), visit);
}

// The walk goes in drawing order and each hit replaces the one before, so the topmost graphic
// wins. The pointer is moved back by the offset instead of moving every graphic, but the clip,
// which already holds the offset, is tested with the unmoved pointer.
Graphic* Canvas::Raycast(Vector2 screen) const {
  Graphic* hit = nullptr;
  Walk([&](GameObject* o, const UiWalkState& st) {
    if (!st.blocksRaycasts) return;
    if (st.clip && !st.clip->Contains(screen)) return;
    ForEachGraphic(o, [&](Graphic* g) {
      if (g->enabled() && g->raycastTarget && g->Raycast(screen - st.offset)) hit = g;
    });
  });
  return hit;
}

int Canvas::screenOrder() const {
  // Overlays draw above canvases placed in front of a camera.
  return sortingOrder + (renderMode == RenderMode::ScreenSpaceOverlay ? 100000 : 0);
}

// The frame number is the cache key, so further calls in the same frame reuse the list. It holds
// plain pointers, so listed graphics must outlive the frame's drawing. Layout has to come first,
// since the quads are taken from it.
const Canvas::Plan& Canvas::PlanFor(Renderer& renderer) {
  if (plan_.frame == renderer.framesDrawn()) return plan_;
  RefreshLayout();
  UiDrawContext ctx;
  ctx.renderer = &renderer;
  ctx.scale = scaleFactor();
  plan_.frame = renderer.framesDrawn();
  plan_.list = DrawList();
  plan_.covers = CoveringNow(plan_.list, ctx);
  return plan_;
}

// Must run before DrawScreen in the same frame, because that erases entries of covering_ which the
// plan's covers still look up. A canvas that isn't in screen space claims no area.
Rect Canvas::CoverAhead(Renderer& renderer) {
  const Plan& plan = PlanFor(renderer);
  Rect largest;
  if (!isScreenSpace()) return largest;
  for (int j : plan.covers) {
    const Rect o = covering_.at(plan.list[static_cast<size_t>(j)].graphic).opaque;
    if (o.width * o.height > largest.width * largest.height) largest = o;
  }
  return largest;
}

void Canvas::DrawScreen(Renderer& renderer) {
  const Plan& plan = PlanFor(renderer);
  UiDrawContext ctx;
  ctx.renderer = &renderer;
  ctx.scale = scaleFactor();
  SDL_Renderer* sdl = renderer.sdl();
  std::optional<Rect> currentClip;
  auto setClip = [&](const std::optional<Rect>& clip) {
    // Skips calls that change nothing. As currentClip starts empty, the drawing relies on SDL
    // having no clip set on entry, and the last setClip leaves it that way for the next layer.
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
  const std::vector<Drawn>& list = plan.list;
  const Rect above = renderer.hiddenByLaterLayers();
  for (size_t i = 0; i < list.size(); ++i) {
    const Drawn& d = list[i];
    ctx.state = &d.state;
    // A graphic left out paints nothing this frame, so its record goes too and it can't count as a
    // cover in the next one.
    if (HiddenWhole(d, above)) {
      covering_.erase(d.graphic);
      continue;
    }
    std::optional<Rect> hidden = CoveredLater(list, i, plan.covers, above);
    if (!hidden) {
      setClip(d.state.clip);
      d.graphic->DrawGraphic(ctx);
      Remember(d, ctx);
      continue;
    }
    // Drawn around what a later image covers: four bands of the screen, in
    // whole pixels, each pixel in one of them.
    Rect h = *hidden;
    float sw = static_cast<float>(renderer.screenWidth()), sh = static_cast<float>(renderer.screenHeight());
    // With a hidden part of {100, 200, 300, 400} on a 540x960 screen, the bands are {0, 600, 540,
    // 360}, {0, 0, 540, 200}, {0, 200, 100, 400} and {400, 200, 140, 400}. The band replaces the
    // graphic's own clip, which works because CoveredLater returns nothing for clipped graphics.
    for (Rect band : {Rect{0, h.yMax(), sw, sh - h.yMax()}, Rect{0, 0, sw, h.y}, Rect{0, h.y, h.x, h.height},
                      Rect{h.xMax(), h.y, sw - h.xMax(), h.height}}) {
      if (band.width <= 0 || band.height <= 0) continue;
      setClip(band);
      d.graphic->DrawGraphic(ctx);
    }
    // Painted with a hole, it has not filled its whole area, so it must be drawn whole once before
    // it can be a cover again.
    covering_.erase(d.graphic);
  }
  setClip(std::nullopt);
  uint64_t frame = renderer.framesDrawn();
  // CoveringNow doesn't check how old a record is, so records of graphics not drawn this frame
  // must go here, including those since removed.
  std::erase_if(covering_, [frame](const auto& c) { return c.second.frame != frame; });
}

std::vector<Canvas::Drawn> Canvas::DrawList() {
  std::vector<Drawn> list;
  Walk([&](GameObject* o, const UiWalkState& st) {
    ForEachGraphic(o, [&](Graphic* g) {
      if (g->enabled() && !HiddenMaskGraphic(g)) {
        const RectTransform* rt = g->rectTransform();
        list.push_back({g, st, rt ? std::optional<Rect>(QuadOf(*rt, st).rect) : std::nullopt});
      }
    });
  });
  return list;
}

namespace {

Rect Overlap(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Rounds inwards, because an edge pixel covered only in part still shows what lies beneath:
// 10.3..20.7 becomes 11..20.
Rect WholePixelsInside(Rect r) {
  float x0 = std::ceil(r.x), y0 = std::ceil(r.y), x1 = std::floor(r.xMax()), y1 = std::floor(r.yMax());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

float Area(Rect r) { return r.width * r.height; }

// An image that draws the same opaque pixels whenever it is drawn the same
// way: a plain or 9-sliced picture (not one filled part way), at full alpha.
const Image* SteadyImage(const Graphic* g, const UiDrawContext& ctx) {
  const auto* img = dynamic_cast<const Image*>(g);
  if (!img || !img->sprite || (img->type != Image::Type::Simple && img->type != Image::Type::Sliced)) return nullptr;
  float alpha = img->color.a * img->stateTint.a * (ctx.state ? ctx.state->alpha : 1.f);
  // Half a step of 8-bit colour is allowed, so an alpha that rounds to 255 counts as full.
  return alpha >= 1.f - 0.5f / 255 ? img : nullptr;
}

}  // namespace

// For each graphic of the list, whether it covers again (unmoved, the same
// picture, at full alpha) what it covered opaquely in the last frame: its
// index in the list, or -1.
std::vector<int> Canvas::CoveringNow(const std::vector<Drawn>& list, const UiDrawContext& ctx) const {
  std::vector<int> covers;
  UiDrawContext c = ctx;
  for (size_t i = 0; i < list.size(); ++i) {
    auto it = covering_.find(list[i].graphic);
    c.state = &list[i].state;
    const Image* img = it == covering_.end() ? nullptr : SteadyImage(list[i].graphic, c);
    if (img && list[i].quad && it->second.sprite == img->sprite && *list[i].quad == it->second.quad)
      covers.push_back(static_cast<int>(i));
  }
  return covers;
}

// The largest part of the screen a later graphic covers opaquely over
// graphic i, when that is worth drawing i around (a clipped graphic is drawn
// whole).
std::optional<Rect> Canvas::CoveredLater(const std::vector<Drawn>& list, size_t i, const std::vector<int>& covers,
                                         Rect hiddenAbove) const {
  constexpr float kWorthIt = 4096;  // pixels; four bands cost four draws
  if (!list[i].quad || list[i].state.clip) return std::nullopt;
  const Rect quad = *list[i].quad;
  std::optional<Rect> best;
  auto consider = [&](Rect o) {
    float gain = Area(Overlap(o, quad));
    // The overlap must be at least 4096 pixels and a quarter of the graphic. For a 400x400 graphic
    // that means 40000 pixels: 200x200 is enough, 150x200 is not.
    if (gain >= kWorthIt && gain * 4 >= Area(quad) && (!best || gain > Area(Overlap(*best, quad)))) best = o;
  };
  consider(hiddenAbove);
  // Only later graphics count. DrawScreen erases records as it passes them, so those after i are
  // still there for at() to find.
  for (int j : covers)
    if (static_cast<size_t>(j) > i) consider(covering_.at(list[static_cast<size_t>(j)].graphic).opaque);
  return best;
}

// An image draws only inside its rectangle: one that lies inside what a
// later layer covers opaquely is left out (a text may reach past its
// rectangle, so it is drawn around that part instead).
bool Canvas::HiddenWhole(const Drawn& d, Rect hiddenAbove) const {
  if (Area(hiddenAbove) <= 0 || !d.quad || !dynamic_cast<const Image*>(d.graphic)) return false;
  Rect quad = *d.quad;
  if (d.state.clip) quad = Overlap(quad, *d.state.clip);
  // The overlap can't exceed the quad, so equal areas mean it lies wholly inside. A quad clipped
  // to nothing has area 0 and is left out as well.
  return Area(Overlap(quad, hiddenAbove)) >= Area(quad);
}

// Must directly follow the graphic's own draw, since it asks the renderer for the last opaque area
// drawn. The clip is applied before rounding, so a fractional clip edge is rounded inwards too.
void Canvas::Remember(const Drawn& d, const UiDrawContext& ctx) {
  Rect opaque = ctx.renderer->lastOpaqueDrawn();
  const Image* img = opaque.width > 0 ? SteadyImage(d.graphic, ctx) : nullptr;
  if (!img || !d.quad) {
    covering_.erase(d.graphic);
    return;
  }
  if (d.state.clip) opaque = Overlap(opaque, *d.state.clip);
  opaque = WholePixelsInside(opaque);
  if (Area(opaque) <= 0) {
    covering_.erase(d.graphic);
    return;
  }
  covering_[d.graphic] = {*d.quad, opaque, img->sprite, ctx.renderer->framesDrawn()};
}

void Canvas::OnEnable() {
  UiSystem::Ensure();
  // A nested canvas isn't registered, because its root's walk already reaches its graphics and
  // they would be drawn twice.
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
