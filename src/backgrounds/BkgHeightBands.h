// BkgHeightBands: far decorations that change with height, so each stretch
// of the climb has a sky of its own: the climb is cut into bands of
// `bandHeight` units, each with its own few templates (`bandSizes[i]` of
// `objectsToSpawn`, in order; past the last band the list starts again), and
// one of the band's pictures is set every `spacing` units or so, towards a
// side of the view, a screen ahead of the camera. The pieces are parallax
// layers of their own (their templates say how far back) and go once they
// have scrolled out below.
//
// Where and which are worked out from the piece's number, not drawn from the
// game's random sequence, so the level a seed lays out does not change.
//
// Lifecycle: spawns from Update; pieces are children of the spawner.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace zupi {

class BkgHeightBands : public engine::Component {
  ZUPI_COMPONENT(BkgHeightBands)
 public:
  static void Fields(engine::FieldList& f);
  void Update() override;

  // The band a height falls in (0 below the first band's top, and so on).
  int BandAt(float y) const;
  // The template for the n-th piece, set at height y (nullptr: none there).
  engine::GameObject* TemplateFor(int n, float y) const;
  // 0..1, the same for the same n and salt.
  static float Hash(int n, int salt);

  std::vector<engine::Ref<engine::GameObject>> objectsToSpawn;
  std::vector<int> bandSizes;
  float bandHeight = 50;
  float spacing = 2.6f;
  float startHeight = 6;  // the first screen has its own scenery

 private:
  int m_count = 0;
  float m_nextY = -1e9f;
};

}  // namespace zupi
