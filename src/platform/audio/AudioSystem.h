// AudioSystem: plugs sound into the engine. Created once by the application
// after the engine: opens the sound device and renders every clip, so the
// first scene does not wait for them. Headless runs, which go faster than
// real time, get a silent device timed by the engine's real-time clock, so
// clip timings follow the game; a machine without a sound device gets SDL's
// dummy driver (or silence) and one warning. Destroying it closes the device.
#pragma once

#include "platform/EngineSystem.h"

namespace engine {

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(bool headless);
  ~AudioSystem() override;
};

}  // namespace engine
