/*
 * Draws the finished picture through the effect material, joining the current renderer's image
 * effects on enable and leaving them on disable.
 */
#include "backgrounds/DrunkImageEffect.h"

#include "platform/FieldTraits.h"

namespace zupi {

void DrunkImageEffect::Fields(engine::FieldList& f) { f("EffectMaterial", &DrunkImageEffect::EffectMaterial); }

void DrunkImageEffect::OnEnable() {
  m_registeredWith = engine::Renderer::Current();
  if (m_registeredWith) m_registeredWith->AddImageEffect(this);
}

void DrunkImageEffect::OnDisable() {
  // Only the renderer we joined, and only while it still exists.
  if (m_registeredWith && m_registeredWith == engine::Renderer::Current()) m_registeredWith->RemoveImageEffect(this);
  // Forgotten after leaving, so a second disable without an enable in between removes nothing.
  m_registeredWith = nullptr;
}

void DrunkImageEffect::RenderImage(engine::Renderer& renderer, SDL_Texture* source) {
  renderer.Blit(source, EffectMaterial.get());
}

ZUPI_REGISTER(DrunkImageEffect)

}  // namespace zupi
