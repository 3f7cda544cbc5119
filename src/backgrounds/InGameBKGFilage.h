// The cracked-background variant: a quad behind the play that, while drawn,
// hides the level (platform groups, enemies, pickups, background elements)
// and slowly slides its crack texture down.
//
// Lifecycle: hidden at Start; DrawFillage / HideFillage switch it (only when
// `UseFilage` is set). The objects it hid are remembered by reference, so
// HideFillage(true) can bring back exactly those that still exist.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace zupi {

class InGameBKGFilage : public engine::Component {
  ZUPI_COMPONENT(InGameBKGFilage)
 public:
  static void Fields(engine::FieldList& f);

  void Start() override;
  void Update() override;

  void DrawFillage();
  void HideFillage(bool showAll);
  bool IsActive() const { return m_isActive; }
  void ChageGroupElementsVisibility(bool show);

  bool UseFilage = false;

 private:
  engine::Material* m_bkgMaterial = nullptr;
  bool m_isActive = false;
  engine::Ref<engine::MeshRenderer> filageRenderer;
  std::vector<engine::Ref<engine::GameObject>> m_hidden;
};

}  // namespace zupi
