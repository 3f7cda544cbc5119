// The EngineSystem that brings Input forward at the start of every frame and
// owns the devices it reads (accelerometer sensor, game controllers).
// Made by the app; tests get one on their first injected event.
#pragma once

#include "platform/EngineSystem.h"

namespace engine {

class InputSystem : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The current engine's input system, made on first use; nullptr without an engine.
  static InputSystem* Get();

  void BeginFrame() override;
  // Opens devices that appeared (the app forwards SDL's device events).
  void OpenDevices();
};

}  // namespace engine
