/*
 * Animates an object's scale as an endless double beat. Pulse is the main sequence: it awaits
 * GrowFor for the timed phases and calls Grow itself on the way back, with x and y changed by
 * equal amounts and z left alone.
 */
#include "frontend/Heartbeat.h"

#include "platform/FieldTraits.h"
#include "platform/Time.h"

namespace zupi {

void Heartbeat::Fields(engine::FieldList& f) {
  f("Strength", &Heartbeat::Strength)("PulseDelay", &Heartbeat::PulseDelay)(
      "ReturnToNormalSpeed", &Heartbeat::ReturnToNormalSpeed)("BeatDelay", &Heartbeat::BeatDelay);
}

void Heartbeat::Start() { StartCoroutine(Pulse()); }

engine::Task Heartbeat::Pulse() {
  while (true) {
    float rest = transform().localScale().x;
    for (int beat = 0; beat < 2; ++beat) {
      co_await GrowFor(PulseDelay, 2 * Strength);
      // With the defaults a beat adds about 0.1 and takes back about 0.05, so two beats leave the
      // scale about 0.1 above rest.
      co_await GrowFor(PulseDelay, -Strength);
    }
    while (transform().localScale().x > rest) {
      Grow(-Strength * ReturnToNormalSpeed * engine::Time::deltaTime());
      co_await engine::NextFrame{};
    }
    engine::Vector3 s = transform().localScale();
    // The last shrinking step can land below rest. Setting the exact value keeps that error from
    // adding up round after round; y also takes the rest value of x.
    transform().SetLocalScale({rest, rest, s.z});
    co_await engine::WaitForSeconds{BeatDelay};
  }
}

engine::Task Heartbeat::GrowFor(float seconds, float perSecond) {
  double start = engine::Time::timeAsDouble();
  while (engine::Time::timeAsDouble() - start < seconds) {
    Grow(perSecond * engine::Time::deltaTime());
    co_await engine::NextFrame{};
  }
}

void Heartbeat::Grow(float amount) {
  engine::Vector3 s = transform().localScale();
  transform().SetLocalScale({s.x + amount, s.y + amount, s.z});
}

ZUPI_REGISTER(Heartbeat)

}  // namespace zupi
