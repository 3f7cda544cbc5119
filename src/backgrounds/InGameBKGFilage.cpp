/*
 * Pairs a crack quad with a list of the level objects it switched off. DrawFillage shows the quad
 * and fills the list, Update scrolls the texture while the quad is active, and HideFillage
 * reverses the first step and, if asked, the second.
 */
#include "backgrounds/InGameBKGFilage.h"

#include "backgrounds/FilageVFX.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Mesh.h"

namespace zupi {

void InGameBKGFilage::Fields(engine::FieldList& f) { f("UseFilage", &InGameBKGFilage::UseFilage); }

void InGameBKGFilage::Start() {
  filageRenderer = GetComponent<engine::MeshRenderer>();
  m_bkgMaterial = filageRenderer ? &filageRenderer->material() : nullptr;
  if (filageRenderer) filageRenderer->SetEnabled(false);
  m_isActive = false;
}

void InGameBKGFilage::DrawFillage() {
  if (!UseFilage) return;
  m_isActive = true;
  if (filageRenderer) filageRenderer->SetEnabled(true);
  ChageGroupElementsVisibility(false);
}

void InGameBKGFilage::HideFillage(bool showAll) {
  if (!m_isActive) return;
  m_isActive = false;
  if (filageRenderer) filageRenderer->SetEnabled(false);
  // With false, the objects stay inactive but remain in the list, so a later restore still reaches
  // them.
  if (showAll) ChageGroupElementsVisibility(true);
}

void InGameBKGFilage::ChageGroupElementsVisibility(bool show) {
  if (show) {
    // The tag search finds active objects only: bring back what we hid.
    for (auto& o : m_hidden)
      if (o) o->SetActive(true);
    m_hidden.clear();
    return;
  }
  for (const std::string& tag : FilageGroupTags())
    for (engine::GameObject* o : engine::FindGameObjectsWithTag(tag)) {
      // Must be remembered before it is switched off, as a tag search will no longer find it.
      m_hidden.emplace_back(o);
      o->SetActive(false);
    }
}

void InGameBKGFilage::Update() {
  if (!m_isActive || !UseFilage || !m_bkgMaterial) return;
  engine::Vector2 off = m_bkgMaterial->mainTextureOffset();
  // Moves 0.01 of the texture per second, a full height in 100 s, and holds x at 0.
  m_bkgMaterial->SetMainTextureOffset({0, off.y - 0.01f * engine::Time::deltaTime()});
}

ZUPI_REGISTER(InGameBKGFilage)

}  // namespace zupi
