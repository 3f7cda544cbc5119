// The sprite trail: leaves fading ghost copies of its object's sprite
// behind it, on a clock or every stretch of distance, optionally as solid
// silhouettes in a palette (the built-in rainbow for the hero's immunity).
//
// Lifecycle: Start makes one prototype ghost and a pool of copies of it;
// ghosts are spawned only while this component is enabled (the hero enables
// it exactly while he is immune); ghosts alive when it is disabled finish
// their life on their own. Ghosts are scene roots and die with the scene.
#pragma once

#include <memory>
#include <vector>

#include "backgrounds/ObjectPool.h"
#include "platform/Fields.h"

namespace engine {
class SpriteRenderer;
}

namespace zupi {

class SpriteTrailObject;

class SpriteTrailRenderer : public engine::Component {
  ZUPI_COMPONENT(SpriteTrailRenderer)
 public:
  enum class SpawnType : int32_t { TIME = 0, DISTANCE = 1 };

  static void Fields(engine::FieldList& f);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  engine::GameObject* SpawnTrailObject();
  void SetValues(engine::GameObject* trailObject, engine::GameObject* parent);
  const std::vector<engine::Color>& Palette() const;
  engine::Vector3 OwnerPosition() const;

  // 17 colours, blue to magenta.
  static const std::vector<engine::Color>& _rainbowColors();

  engine::Vector2 _startScale{1, 1};
  engine::Vector2 _endScale{1, 1};
  float _trailLifetime = 1;
  SpawnType _spawnType = SpawnType::TIME;
  float _timeBetweenTrailSpawn = 0.5f;
  float _distanceBetweenTrailSpawn = 0.5f;
  bool _alphaUpdateOn = false;
  float _maxAlpha = 1;
  float _minAlpha = 0;
  bool _useSolidColors = false;
  bool _rainbowMode = false;
  std::vector<engine::Color> _userSelectedColorPalette;

 private:
  void SpawnFromPool();
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  float _lastSpawnTime = 0;
  engine::Vector2 _lastSpawnLocation;
  std::unique_ptr<ObjectPool<SpriteTrailObject>> _spriteObjects;
};

}  // namespace zupi
