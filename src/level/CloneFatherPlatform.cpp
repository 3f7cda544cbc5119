/*
 * Gives a platform a second, still copy at a random clear spot nearby. Start takes the smallest
 * distance from this object's sprite and collects the segment's objects. The platform is then
 * copied into the same segment and thrown to points below it, towards the centre, until its sprite
 * overlaps none of them or seven tries are spent. The object must already be on a platform inside
 * a segment when Start runs, since otherwise nothing is made.
 */
#include "level/CloneFatherPlatform.h"

#include <cmath>
#include <sstream>

#include "level/MovingPlatform.h"
#include "level/PlatformLogic.h"
#include "level/PlatformPingPong.h"
#include "level/PolledGameObject.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::GameObject;
using engine::Vector3;

void CloneFatherPlatform::Fields(engine::FieldList& f) { f("minRadious", &CloneFatherPlatform::minRadious); }

namespace {
engine::SpriteRenderer* SpriteOf(const GameObject* o) {
  if (!o) return nullptr;
  if (auto* r = o->GetComponent<engine::SpriteRenderer>()) return r;
  return o->GetComponentInChildren<engine::SpriteRenderer>();
}
}  // namespace

void CloneFatherPlatform::Start() { AnalizeAndCreateSuportPlatform(); }

void CloneFatherPlatform::AnalizeAndCreateSuportPlatform() {
  // With a sprite, the field's value is replaced: a sprite 0.5 wide gives 0.35.
  if (engine::SpriteRenderer* own = SpriteOf(gameObject())) minRadious = 0.7f * own->bounds().size().x;
  GameObject* platform = gameObject()->parent();
  if (!platform || !platform->GetComponent<PlatformLogic>() || !platform->parent()) return;
  PlatformSegment = platform->parent();
  std::vector<GameObject*> found;
  // Two levels are taken: what hangs on the segment and what stands on that, this object among
  // them. The list is made before the copy exists.
  for (GameObject* c : PlatformSegment->children()) {
    found.push_back(c);
    for (GameObject* cc : c->children()) found.push_back(cc);
  }
  obstacles.assign(found.begin(), found.end());
  bool placed = CloneInSafeZone(found, 7);
  if (!cloneFather) return;
  // A copy that found a clear place is tinted; one that did not keeps the
  // platform's own colour (a dark tint drew it as a black silhouette).
  if (auto* r = cloneFather->GetComponent<engine::SpriteRenderer>())
    if (placed) r->color = engine::Color(0.5f, 1, 0.5f, 1);
  // A moving copy would leave the spot it was tested for.
  if (auto* m = cloneFather->GetComponent<MovingPlatform>()) m->movingSpeed = 0;
  if (auto* pp = cloneFather->GetComponent<PlatformPingPong>()) pp->speed = 0;
}

bool CloneFatherPlatform::CloneInSafeZone(const std::vector<GameObject*>& found, int maxNumRetries) {
  GameObject* platform = gameObject()->parent();
  // The object steps off while the platform is copied, or the copy would carry it too and its
  // Start could make copies in turn.
  gameObject()->SetParent(nullptr, true);
  GameObject* copy = engine::Instantiate(platform);
  copy->name = "Suport_" + copy->name;
  // The copy is a bare platform: what stands on the original (its Diamantito,
  // a pickup) is not doubled.
  for (PolledGameObject* rider : copy->GetComponentsInChildren<PolledGameObject>(true))
    if (rider->gameObject() != copy) engine::Destroy(rider->gameObject());
  copy->SetParent(PlatformSegment.get(), false);
  // The copy starts exactly on the original, which is itself an obstacle, so the first overlap
  // check sends it off.
  copy->transform().SetLocalPosition(platform->transform().localPosition());
  cloneFather = copy;
  bool ok = SetInSafeZone(found, copy, maxNumRetries);
  gameObject()->SetParent(platform, true);
  return ok;
}

bool CloneFatherPlatform::SetInSafeZone(const std::vector<GameObject*>& nonMovable, GameObject* movable, int retries) {
  engine::Camera* cam = engine::Camera::main();
  float W = cam ? cam->ViewportToWorldPoint({1, 1, 0}).x : 1.5f;
  Vector3 P = movable->transform().localPosition();
  float x0 = movable->transform().position().x;
  float angle = 0, r = 0;
  for (size_t i = 0; i < nonMovable.size(); ++i) {
    // The check covers the whole list and the tries are shared, so once a spot is clear the
    // remaining passes move nothing.
    while (IsOverGOBounds(nonMovable, movable) && retries > 0) {
      float x = movable->transform().position().x;
      float nearR = minRadious, farR;
      if (x0 >= 0) {
        // The angle runs from straight up with sine as x, so 3.38 to 4.2 points down and left; the
        // other branch, 1.8 to 3, points down and right.
        angle = engine::Random::Range(3.38f, 4.2f);
        farR = std::min(1.5f, W + x);
        if (farR < minRadious) {
          // Close to the far side: the range turns round, from the room left to the old minimum.
          float oldMin = minRadious;
          minRadious = farR;
          nearR = farR;
          farR = oldMin;
          swapMinMaxValue(nearR, farR);
        }
      } else {
        angle = engine::Random::Range(1.8f, 3.f);
        farR = std::min(1.5f, W - x);
      }
      r = engine::Random::Range(nearR, farR);
      // Each try is measured from the start point P, so tries do not add up.
      movable->transform().SetLocalPosition(P + Vector3{r * std::sin(angle), r * std::cos(angle), 0});
      retries -= 1;
    }
  }
  std::ostringstream s;
  Vector3 lp = transform().localPosition();
  s << (retries > 0 ? "-> Correcto, intentos: " : "-> Fallido, intentos: ") << retries << " Posición (" << lp.x << ", "
    << lp.y << ") Angulo " << angle << " Radio: " << r;
  engine::Debug::Log(s.str());
  return retries > 0;
}

// Sprite boxes are compared, not colliders; a hidden sprite blocks nothing, and a copy without a
// sprite counts as clear.
bool CloneFatherPlatform::IsOverGOBounds(const std::vector<GameObject*>& nonMovable, GameObject* clone) {
  engine::SpriteRenderer* cr = SpriteOf(clone);
  if (!cr) return false;
  engine::Bounds cb = cr->bounds();
  for (GameObject* o : nonMovable) {
    if (!o || o == clone) continue;
    engine::SpriteRenderer* r = SpriteOf(o);
    if (r && r->enabled() && r->bounds().Intersects(cb)) return true;
  }
  return false;
}

void CloneFatherPlatform::swapMinMaxValue(float& expectedMin, float& expectedMax) {
  if (expectedMin > expectedMax) std::swap(expectedMin, expectedMax);
}

ZUPI_REGISTER(CloneFatherPlatform)

}  // namespace zupi
