// One ghost of a sprite trail: a copy of the owner's picture that ages over
// the trail's lifetime (scaling, sliding back, changing colour, fading) and
// then goes back to its pool.
//
// Lifecycle: made inactive by the pool; SetSpawnValues brings it to life;
// when its time is up it deactivates and calls its return callback (by
// default it just deactivates itself).
#pragma once

#include <vector>

#include "backgrounds/ObjectPool.h"
#include "platform/Fields.h"

namespace engine {
class SpriteRenderer;
}

namespace zupi {

class SpriteTrailRenderer;

class SpriteTrailObject : public engine::Component, public IPoolable {
  ZUPI_COMPONENT(SpriteTrailObject)
 public:
  void Awake() override;
  void Update() override;

  void SetSpawnValues(engine::SpriteRenderer* spriteRenderer, SpriteTrailRenderer* spriteTrailRenderer,
                      const std::vector<engine::Color>& colors);
  void SetReturnToPool(ReturnObjectToPool returnDelegate) override { _returnToPool = std::move(returnDelegate); }

  bool isAlive() const { return _active; }
  float timeAlive() const { return _timeAlive; }
  // The palette entry for a ghost at life fraction t (0..1).
  static size_t ColorIndex(float t, size_t count);

 private:
  void Age(float t);
  ReturnObjectToPool _returnToPool;
  engine::Ref<SpriteTrailRenderer> _spriteTrailValues;
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  float _timeAlive = 0;
  bool _active = false;
  std::vector<engine::Color> _colorsToUse;
};

}  // namespace zupi
