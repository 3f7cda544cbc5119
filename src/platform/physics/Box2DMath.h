// Conversions between the engine's vectors and Box2D's (internal to physics/).
#pragma once

#include <box2d/box2d.h>

#include "platform/Math.h"

namespace engine::physics {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline b2Vec2 ToB2(Vector3 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
inline float ToRadians(float degrees) { return degrees * Mathf::Deg2Rad; }
inline float ToDegrees(float radians) { return radians * Mathf::Rad2Deg; }

}  // namespace engine::physics
