#include "platform/render/ScreenShake.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float g_left = 0;      // seconds of shake left
float g_strength = 0;  // strength it was kicked with
}  // namespace

void ScreenShake::Kick(float strength) {
  strength = std::clamp(strength, 0.f, 1.f);
  if (ScreenShake::strength() > strength) return;
  g_strength = strength;
  g_left = kSeconds;
}

void ScreenShake::Advance(float dt) { g_left = std::max(0.f, g_left - std::max(0.f, dt)); }

void ScreenShake::Reset() { g_left = g_strength = 0; }

float ScreenShake::strength() { return g_left > 0 ? g_strength * g_left / kSeconds : 0.f; }

Vector2 ScreenShake::Offset(float t) {
  float s = strength();
  if (s <= 0) return {0, 0};
  // Two unrelated frequencies per axis: no pattern to see, and no draw from
  // the game's random sequence (which seeds the level).
  float x = std::sin(t * 71.f) * 0.6f + std::sin(t * 113.f + 1.3f) * 0.4f;
  float y = std::sin(t * 89.f + 0.7f) * 0.6f + std::sin(t * 127.f + 2.1f) * 0.4f;
  return {x * s * kMaxPixels, y * s * kMaxPixels};
}

}  // namespace engine
