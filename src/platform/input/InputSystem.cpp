/*
 * Steps Input once per frame and opens the accelerometers and controllers SDL reports. Get needs a
 * current engine and adds the system on first use.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/input/Input.h"

namespace engine {

InputSystem::InputSystem() {
  Input::Reset();
  OpenDevices();
}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Get() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* s = e->GetSystem<InputSystem>()) return s;
  return &e->AddSystem<InputSystem>();
}

void InputSystem::BeginFrame() {
  float dt = Time::unscaledDeltaTime();
  // A zero delta is replaced by a sixtieth of a second, so Input receives a positive step.
  Input::BeginFrame(dt > 0 ? dt : 1.f / 60.f);
}

void InputSystem::OpenDevices() {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    // Devices already open are skipped, so repeated calls don't open them twice.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_IsGameController(i) && !SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
        SDL_GameControllerOpen(i);
  }
  if (SDL_WasInit(SDL_INIT_SENSOR)) {
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && !SDL_SensorFromInstanceID(SDL_SensorGetDeviceInstanceID(i)))
        SDL_SensorOpen(i);
  }
}

}  // namespace engine
