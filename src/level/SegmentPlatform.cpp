/*
 * Moves the platform sideways at constant speed and turns it round once it has passed a bound
 * fixed in Start.
 */
#include "level/SegmentPlatform.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"

namespace zupi {

void SegmentPlatform::Fields(engine::FieldList& f) {
  PlatformLogic::Fields(f);
  f("xAxisDisplacement", &SegmentPlatform::xAxisDisplacement)("speed", &SegmentPlatform::speed)(
      "currentPlatformDir", &SegmentPlatform::currentPlatformDir);
}

void SegmentPlatform::Start() {
  PlatformLogic::Start();
  initPos = transform().position();
  maxX = initPos.x + xAxisDisplacement;
  minX = initPos.x - xAxisDisplacement;
  if (currentPlatformDir == platformDir::none) {
    dir = -1;
    currentPlatformDir = platformDir::left;
  }
}

void SegmentPlatform::Update() {
  engine::Vector3 p = transform().position();
  // The direction is tested along with the bound because the platform overshoots. Starting at 3
  // with a displacement of 1, it turns at 1.98; if the next frame finds it at 1.99, still under 2,
  // it keeps going right.
  if (p.x < minX && currentPlatformDir == platformDir::left) {
    dir = 1;
    currentPlatformDir = platformDir::right;
  } else if (p.x > maxX && currentPlatformDir == platformDir::right) {
    dir = -1;
    currentPlatformDir = platformDir::left;
  }
  p.x += speed * static_cast<float>(dir) * engine::Time::deltaTime();
  transform().SetPosition(p);
}

ZUPI_REGISTER(SegmentPlatform)

}  // namespace zupi
