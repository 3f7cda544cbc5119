// An axis-aligned box in world units (centre and half-size), as renderers
// and colliders report their extent.
#pragma once

#include "platform/Math.h"

namespace engine {

struct Bounds {
  Vector3 center{};
  Vector3 extents{};  // half the size

  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(Vector3 p) const { return p.x >= min().x && p.x <= max().x && p.y >= min().y && p.y <= max().y; }
  // 2D overlap (z is ignored: every game object lives in one plane).
  bool Intersects(const Bounds& o) const {
    return min().x <= o.max().x && max().x >= o.min().x && min().y <= o.max().y && max().y >= o.min().y;
  }
  void Encapsulate(Vector3 p);
};

inline void Bounds::Encapsulate(Vector3 p) {
  Vector3 lo = min(), hi = max();
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}

}  // namespace engine
