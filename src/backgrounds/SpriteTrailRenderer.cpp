/*
 * Leaves copies of the owner's sprite behind it, taken from a pool built in Start around one
 * prototype object. Update decides when a ghost is due, by clock or by distance; SpawnFromPool
 * takes a free one, SetValues places it on the owner and hands it the sprite and palette, and only
 * then is it activated. From there the ghost runs on its own.
 */
#include "backgrounds/SpriteTrailRenderer.h"

#include "backgrounds/SpriteTrailObject.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::Color;
using engine::Vector3;

namespace {
Color Bytes(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }
}  // namespace

const std::vector<Color>& SpriteTrailRenderer::_rainbowColors() {
  static const std::vector<Color> colors{Bytes(0, 24, 255),  Bytes(0, 157, 255), Bytes(0, 255, 246), Bytes(0, 255, 166),
                                         Bytes(0, 255, 0),   Bytes(72, 255, 0),  Bytes(125, 255, 0), Bytes(255, 251, 0),
                                         Bytes(255, 223, 0), Bytes(255, 171, 0), Bytes(255, 120, 0), Bytes(255, 91, 0),
                                         Bytes(255, 0, 0),   Bytes(255, 0, 40),  Bytes(255, 0, 90),  Bytes(255, 0, 140),
                                         Bytes(255, 0, 173)};
  return colors;
}

void SpriteTrailRenderer::Fields(engine::FieldList& f) {
  f("_startScale", &SpriteTrailRenderer::_startScale)("_endScale", &SpriteTrailRenderer::_endScale)(
      "_trailLifetime", &SpriteTrailRenderer::_trailLifetime)("_spawnType", &SpriteTrailRenderer::_spawnType)(
      "_timeBetweenTrailSpawn", &SpriteTrailRenderer::_timeBetweenTrailSpawn)(
      "_distanceBetweenTrailSpawn", &SpriteTrailRenderer::_distanceBetweenTrailSpawn)(
      "_alphaUpdateOn", &SpriteTrailRenderer::_alphaUpdateOn)("_maxAlpha", &SpriteTrailRenderer::_maxAlpha)(
      "_minAlpha", &SpriteTrailRenderer::_minAlpha)("_useSolidColors", &SpriteTrailRenderer::_useSolidColors)(
      "_rainbowMode", &SpriteTrailRenderer::_rainbowMode)("_userSelectedColorPalette",
                                                          &SpriteTrailRenderer::_userSelectedColorPalette);
}

// Returned by reference, without a copy; outside rainbow mode it may be empty, if no colours were
// set.
const std::vector<Color>& SpriteTrailRenderer::Palette() const {
  return _rainbowMode ? _rainbowColors() : _userSelectedColorPalette;
}

Vector3 SpriteTrailRenderer::OwnerPosition() const { return transform().position(); }

void SpriteTrailRenderer::Start() {
  // Must come before SpawnTrailObject, which passes this renderer on to the prototype through
  // SetValues.
  _spriteRenderer = GetComponent<engine::SpriteRenderer>();
  // In distance mode the first ghost is therefore measured from the world origin, not from where
  // the owner starts.
  _lastSpawnLocation = {0, 0};
  engine::GameObject* prototype = SpawnTrailObject();
  // Three copies are made now, and two more each time the pool is found empty.
  _spriteObjects = std::make_unique<ObjectPool<SpriteTrailObject>>(prototype, 3, 2);
}

void SpriteTrailRenderer::OnDestroy() { _spriteObjects.reset(); }

engine::GameObject* SpriteTrailRenderer::SpawnTrailObject() {
  engine::GameObject* o = gameObject()->world()->CreateObject("SpriteTrailObject");
  auto* sr = o->AddComponent<engine::SpriteRenderer>();
  sr->flipX = true;
  o->AddComponent<SpriteTrailObject>();
  SetValues(o, nullptr);
  return o;
}

void SpriteTrailRenderer::SetValues(engine::GameObject* trailObject, engine::GameObject* parent) {
  if (!trailObject) return;
  if (parent) trailObject->SetParent(parent);
  // Behind the owner: farther along the view axis.
  trailObject->transform().SetPosition(OwnerPosition() + Vector3{0, 0, 0.1f});
  trailObject->transform().SetRotation(transform().rotation());
  // Without a parent a ghost's local scale is its world scale, so it takes the owner's scale with
  // all its parents' included.
  trailObject->transform().SetLocalScale(transform().lossyScale());
  if (auto* ghost = trailObject->GetComponent<SpriteTrailObject>())
    ghost->SetSpawnValues(_spriteRenderer.get(), this, Palette());
}

void SpriteTrailRenderer::SpawnFromPool() {
  // Null before Start has built the pool, or when the pool can't supply a ghost; the spawn is then
  // skipped.
  SpriteTrailObject* ghost = _spriteObjects ? _spriteObjects->GetObjectFromPool() : nullptr;
  if (!ghost) return;
  SetValues(ghost->gameObject(), nullptr);
  ghost->gameObject()->SetActive(true);
}

void SpriteTrailRenderer::Update() {
  float now = engine::Time::time();
  if (_spawnType == SpawnType::TIME) {
    if (now - _lastSpawnTime < _timeBetweenTrailSpawn) return;
    SpawnFromPool();
    // Counted from this frame, so lateness is not made up: with an interval of 0.5, a ghost at
    // 0.52 puts the next at 1.02 or later.
    _lastSpawnTime = now;
    return;
  }
  engine::Vector2 here = OwnerPosition().xy();
  // This is the straight line from the last spawn point, not the path travelled, and at most one
  // ghost appears per frame: with 0.5, a jump of 3 units leaves one ghost, not six.
  if (engine::Vector2::Distance(_lastSpawnLocation, here) <= _distanceBetweenTrailSpawn) return;
  SpawnFromPool();
  _lastSpawnLocation = here;
}

ZUPI_REGISTER(SpriteTrailRenderer)

}  // namespace zupi
