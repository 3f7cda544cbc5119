// The game clocks. The engine advances them once per frame; game code reads
// them through the static accessors.
//
// time / deltaTime follow the time scale (0 freezes them, and the fixed
// physics step with them); unscaledTime / unscaledDeltaTime are real time and
// always run. The fixed step is 0.02 s of game time.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;
  double unscaledTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  // Cap on the scaled frame delta; the engine also caps it at what the fixed
  // steps of one frame cover (8 x 0.02 s), so game time and physics agree.
  float maximumDeltaTime = 1.f / 3.f;
  double fixedAccumulator = 0;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  bool operator==(const TimeState&) const = default;
};

class Time {
 public:
  static float time() { return static_cast<float>(s_.time); }
  static double timeAsDouble() { return s_.time; }
  static float deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
  static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static float realtimeSinceStartup() { return static_cast<float>(s_.unscaledTime); }
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
  static uint64_t frameCount() { return s_.frameCount; }
  static bool inFixedStep() { return s_.inFixedStep; }

  // Engine side.
  using State = TimeState;
  static State& state() { return s_; }
  static void Reset() { s_ = State{}; }

 private:
  static inline State s_{};
};

}  // namespace engine
