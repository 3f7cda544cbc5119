/*
 * Computes the offset from absolute time instead of adding steps, so the frame rate does not
 * change the scroll; at speed 0.9, two seconds give 1.8 on both axes.
 */
#include "level/PlaneTextureOffset.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/RendererComponent.h"

namespace zupi {

void PlaneTextureOffset::Fields(engine::FieldList& f) { f("offsetSpeed", &PlaneTextureOffset::offsetSpeed); }

void PlaneTextureOffset::Start() { myRenderer = GetComponent<engine::RendererComponent>(); }

void PlaneTextureOffset::Update() {
  float t = offsetSpeed * engine::Time::time();
  if (myRenderer) myRenderer->material().SetTextureOffset("_MainTex", {t, t});
}

ZUPI_REGISTER(PlaneTextureOffset)

}  // namespace zupi
