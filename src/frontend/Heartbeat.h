// Heartbeat: a button pulses twice, then rests, forever: each beat grows it
// for PulseDelay seconds at 2 x Strength per second and shrinks it for as
// long at Strength per second (so each beat ends a little larger), then it
// shrinks back to its rest size at Strength x ReturnToNormalSpeed per
// second and waits BeatDelay seconds.
//
// Lifecycle: the timed sequence Pulse starts at Start and lives with the
// component (it stops while the object is inactive).
#pragma once

#include "platform/Fields.h"

namespace zupi {

class Heartbeat : public engine::Component {
  ZUPI_COMPONENT(Heartbeat)
 public:
  void Start() override;
  engine::Task Pulse();

  static void Fields(engine::FieldList& f);

  float Strength = 0.5f;
  float PulseDelay = 0.1f;
  float ReturnToNormalSpeed = 2;
  float BeatDelay = 1;

 private:
  engine::Task GrowFor(float seconds, float perSecond);
  void Grow(float amount);
};

}  // namespace zupi
