/*
 * Places a level object and works out the x that lines its edge or centre up with something. Both
 * AlignXTo forms end in the virtual Reposition, so aligning also activates the object and runs a
 * subclass's own placement code.
 */
#include "level/PolledGameObject.h"

#include "level/CloneFatherPlatform.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Vector3;

void PolledGameObject::Awake() {
  m_renderer = GetComponent<engine::SpriteRenderer>();
  // Enemies and pickups keep their picture on a child, lifted onto the platform top.
  if (!m_renderer) m_renderer = gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
  // Every pooled object asks for it, so the screen stays on during play.
  engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void PolledGameObject::Reposition(Vector3 t) {
  gameObject()->SetActive(true);
  transform().SetPosition(t);
  // Comes last because the object must already be active and standing at t.
  if (auto* cf = GetComponent<CloneFatherPlatform>()) cf->AnalizeAndCreateSuportPlatform();
}

engine::Bounds PolledGameObject::GetBoundsInWorldCoords() const {
  engine::SpriteRenderer* r = m_renderer.get();
  // Without a renderer the bounds have no size, so all three alignments give the same x.
  return r ? r->bounds() : engine::Bounds(transform().position(), {});
}

// Assumes the picture is centred on the transform: xPos 2 with a half width of 0.5 and left
// alignment gives x = 2.5, then dispWU is added.
void PolledGameObject::AlignXTo(float xPos, Vector3 dispWU, xAlignement alignX) {
  float e = GetBoundsInWorldCoords().extents.x;
  float x = xPos;
  if (alignX == xAlignement::left)
    x = xPos + e;
  else if (alignX == xAlignement::right)
    x = xPos - e;
  Vector3 p = transform().position();
  Reposition(Vector3{x, p.y, p.z} + dispWU);
}

void PolledGameObject::AlignXTo(engine::GameObject* targetGO, xAlignement targetAlign, Vector3 dispWU,
                                xAlignement alignX) {
  float x = 0;
  // A null target, or one without this component, leaves x at 0.
  auto* target = targetGO ? targetGO->GetComponent<PolledGameObject>() : nullptr;
  if (target) {
    engine::Bounds b = target->GetBoundsInWorldCoords();
    if (targetAlign == xAlignement::right)
      x = b.max().x;
    else if (targetAlign == xAlignement::center)
      x = b.center.x;
    else if (targetAlign == xAlignement::left)
      x = b.min().x;
  }
  AlignXTo(x, dispWU, alignX);
}

ZUPI_REGISTER(PolledGameObject)

}  // namespace zupi
