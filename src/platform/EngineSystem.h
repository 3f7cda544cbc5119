// A service of the engine (physics, rendering, input, audio, the interface,
// tools): added to the Engine with AddSystem, owned by it, and called at fixed
// points of every frame (see Engine.h for the order). A system's header
// includes only this one, so plugging a service in does not make its users
// see the world, the scene loader or the component model.
#pragma once

#include <string>

namespace engine {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void Render() {}
  // Before a scene's objects are made (and the old ones go); SceneLoaded after.
  virtual void SceneLoading(const std::string& /*name*/) {}
  virtual void SceneLoaded(const std::string& /*name*/) {}
};

}  // namespace engine
