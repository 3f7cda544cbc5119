/*
 * Ages one trail ghost from spawn to return. SetSpawnValues copies the source's picture, picks a
 * material and restarts the clock; from then on Update turns elapsed time into a life fraction and
 * hands it to Age, which moves, scales and tints the ghost. The trail's settings are read afresh
 * on each frame, so changing them affects ghosts already alive, while the palette is a copy taken
 * at spawn. If the trail is gone, a lifetime of 1 second applies and Age leaves the picture as it
 * was.
 */
#include "backgrounds/SpriteTrailObject.h"

#include <algorithm>
#include <cmath>

#include "backgrounds/SpriteTrailRenderer.h"
#include "platform/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Vector3;

namespace {
// Both materials are made on the first call and then shared by all ghosts. A name other than
// "GUI/Text Shader" gets the plain sprite material.
engine::MaterialRef SharedMaterial(const char* shader) {
  static engine::MaterialRef silhouette = engine::Material::Create("GUI/Text Shader");
  static engine::MaterialRef plain = engine::Material::Create("Sprites/Default");
  return std::string(shader) == "GUI/Text Shader" ? silhouette : plain;
}
// Takes the size from one number and the sign from another: Signed(0.5, -2) is -0.5. A zero in
// like counts as positive.
float Signed(float magnitude, float like) { return like < 0 ? -std::fabs(magnitude) : std::fabs(magnitude); }
}  // namespace

void SpriteTrailObject::Awake() {
  // Awake installs this default, so a callback passed to SetReturnToPool lasts only if it is set
  // after Awake.
  _returnToPool = [](engine::GameObject* self) { self->SetActive(false); };
  _spriteRenderer = GetComponent<engine::SpriteRenderer>();
  _timeAlive = 0;
  _active = false;
}

void SpriteTrailObject::SetSpawnValues(engine::SpriteRenderer* source, SpriteTrailRenderer* trail,
                                       const std::vector<engine::Color>& colors) {
  _spriteTrailValues = trail;
  if (!_spriteRenderer) _spriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (_spriteRenderer && source) {
    _spriteRenderer->flipX = source->flipX;
    _spriteRenderer->flipY = source->flipY;
    _spriteRenderer->sprite = source->sprite;
    _spriteRenderer->sortingOrder = source->sortingOrder;
    _spriteRenderer->sortingLayerName = source->sortingLayerName;
  }
  _colorsToUse = colors;
  if (_spriteRenderer && trail && trail->_useSolidColors) {
    _spriteRenderer->sharedMaterial = SharedMaterial("GUI/Text Shader");
    // Stays clear until the first Age picks a colour from the palette.
    _spriteRenderer->color = engine::Color::Clear();
  } else if (_spriteRenderer) {
    _spriteRenderer->sharedMaterial = SharedMaterial("Sprites/Default");
    if (source) _spriteRenderer->color = source->color;
  }
  _timeAlive = 0;
  _active = true;
}

size_t SpriteTrailObject::ColorIndex(float t, size_t count) {
  // Without this, count - 1 would wrap round to a huge index.
  if (count == 0) return 0;
  // With 17 colours, t = 0.5 gives floor(8.5) = 8; t = 1 would give 17 and is held to 16, the last
  // entry.
  return std::min(count - 1, static_cast<size_t>(std::floor(t * static_cast<float>(count))));
}

void SpriteTrailObject::Update() {
  if (!_active) return;
  SpriteTrailRenderer* trail = _spriteTrailValues.get();
  _timeAlive += engine::Time::deltaTime();
  float life = trail ? trail->_trailLifetime : 1.f;
  Age(std::min(_timeAlive / life, 0.999f));
  // Frame times summed in floats land a hair under a whole lifetime.
  if (_timeAlive < life - 1e-4f) return;
  _active = false;
  // A ghost whose trail has gone has no pool to return to.
  if (!trail) {
    gameObject()->SetActive(false);
    return;
  }
  if (_returnToPool) _returnToPool(gameObject());
}

void SpriteTrailObject::Age(float t) {
  SpriteTrailRenderer* trail = _spriteTrailValues.get();
  if (!trail) return;
  Vector3 p = transform().position();
  // x and y stay where the ghost was left. z follows the owner's plus up to 0.01, so older ghosts
  // lie behind newer ones.
  transform().SetPosition({p.x, p.y, trail->OwnerPosition().z + 0.01f * t});
  Vector3 s = transform().localScale();
  float sx = engine::Mathf::Lerp(trail->_startScale.x, trail->_endScale.x, t);
  float sy = engine::Mathf::Lerp(trail->_startScale.y, trail->_endScale.y, t);
  // The trail's scales replace the size the ghost was spawned with; only the sign survives, which
  // keeps a mirrored ghost mirrored.
  transform().SetLocalScale({Signed(sx, s.x), Signed(sy, s.y), s.z});
  if (!_spriteRenderer) return;
  engine::Color c = _spriteRenderer->color;
  if (trail->_useSolidColors && !_colorsToUse.empty()) c = _colorsToUse[ColorIndex(t, _colorsToUse.size())];
  // Falls from _maxAlpha to _minAlpha: with 1 and 0, a ghost halfway through its life has alpha
  // 0.5.
  if (trail->_alphaUpdateOn) c.a = trail->_minAlpha + (1 - t) * (trail->_maxAlpha - trail->_minAlpha);
  _spriteRenderer->color = c;
}

ZUPI_REGISTER(SpriteTrailObject)

}  // namespace zupi
