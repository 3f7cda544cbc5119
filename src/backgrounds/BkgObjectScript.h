// One drifting sky decoration (a cloud, an island, a branch): made by a
// spawner above the view, it slides sideways slowly, scrolls down with
// parallax and destroys itself once it has left the view.
//
// Lifecycle: the spawner creates it and calls ReSet at once; Start (next
// frame) gives the picture its own faint alpha; the base class moves it
// with the camera and checks the bottom edge.
#pragma once

#include "backgrounds/InGameBackgroundLayers.h"

namespace zupi {

class BkgObjectScript : public InGameBackgroundLayers {
  ZUPI_COMPONENT(BkgObjectScript)
 public:
  enum class movementDir : int32_t { left = -1, none = 0, right = 1 };

  static void Fields(engine::FieldList& f);

  void Awake() override;
  void Start() override;
  void Update() override;

  // Prepares a fresh copy: a random depth, the drift and the alpha; a speed
  // of -1 or a negative alpha draw one at random.
  void ReSet(movementDir dir, float objSpeed, float alpha);
  // Drifted past its side of the view (or under the bottom) while out of sight.
  bool HasDriftedAway() const;

  movementDir movementDirection = movementDir::left;
  float speed = 0.1f;

 private:
  void SetAlpha(float a);
  engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
  bool m_wasReSet = false;
};

}  // namespace zupi
