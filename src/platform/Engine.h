// The engine: owns the world, the scheduler, the store and the systems
// (physics, rendering, input, audio plug in as EngineSystems), and runs
// one frame at a time.
//
// A frame, top to bottom (Engine::Frame):
//   1. systems BeginFrame        (input is read)
//   2. clocks advance            (scaled delta = real delta * time scale, capped
//                                 at what the fixed steps of one frame cover)
//   3. Start for new components
//   4. fixed steps of 0.02 s while the accumulator allows (at most 8):
//        FixedUpdate, then systems FixedStep (physics, then contact delivery)
//   5. Start for components created in the fixed steps; Update
//   6. timed sequences resume
//   7. LateUpdate; delayed destroys fall due
//   8. systems Render
//   9. end-of-frame timed sequences
//  10. flush destroyed objects; a requested scene load happens here; systems
//      hear SceneLoaded
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/EngineSystem.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace engine {

class KeyValueStore;

struct EngineOptions {
  std::string assetsDir;  // empty: ZUPI_ASSETS, else ./assets next to the executable
  std::string dataDir;    // empty: the user's data folder
  bool headless = false;
  std::optional<uint32_t> seed;  // --seed
  std::string logFile;           // --log
  bool logToStderr = true;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  World& world() { return world_; }
  Scheduler& scheduler() { return scheduler_; }
  KeyValueStore& store();
  const EngineOptions& options() const { return options_; }

  template <class T, class... A>
  T& AddSystem(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // One frame with the given real elapsed time.
  void Frame(float realDelta);
  // Runs frames of a fixed delta until `seconds` of game time passed (tests).
  void RunFor(float seconds, float dt = 1.f / 60.f);
  void RunFrames(int frames, float dt = 1.f / 60.f);
  // Loads a scene at once (start-up and tests); false if it failed.
  bool LoadSceneNow(const std::string& name);

  // Wall time of the last frame's game logic (everything but drawing) and of its drawing.
  float lastUpdateMs() const { return lastUpdateMs_; }
  float lastRenderMs() const { return lastRenderMs_; }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  void AfterSceneChange();

  EngineOptions options_;
  World world_;
  Scheduler scheduler_;
  std::unique_ptr<KeyValueStore> store_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  bool quitRequested_ = false;
  float lastUpdateMs_ = 0;
  float lastRenderMs_ = 0;
};

// ---- the calls game code makes ------------------------------------------------

inline GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr) {
  return World::Current()->Instantiate(original, parent);
}
inline GameObject* Instantiate(const GameObject* original, Vector3 position, float rotation = 0,
                               GameObject* parent = nullptr) {
  return World::Current()->Instantiate(original, position, rotation, parent);
}
// Instantiating a component's object returns the same component of the copy.
template <class T>
T* Instantiate(const T* original, Vector3 position, float rotation = 0, GameObject* parent = nullptr) {
  if (!original) return nullptr;
  GameObject* o = World::Current()->Instantiate(original->gameObject(), position, rotation, parent);
  return o ? o->template GetComponent<T>() : nullptr;
}
template <class T>
T* Instantiate(const T* original, GameObject* parent) {
  if (!original) return nullptr;
  GameObject* o = World::Current()->Instantiate(original->gameObject(), parent);
  return o ? o->template GetComponent<T>() : nullptr;
}
inline void Destroy(GameObject* o, float delay = 0) {
  if (o && o->world()) o->world()->Destroy(o, delay);
}
void Destroy(Component* c, float delay = 0);
inline GameObject* FindWithTag(const std::string& tag) { return World::Current()->FindWithTag(tag); }
inline std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
  return World::Current()->FindGameObjectsWithTag(tag);
}
inline GameObject* Find(const std::string& nameOrPath) { return World::Current()->Find(nameOrPath); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Current()->FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Current()->FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
