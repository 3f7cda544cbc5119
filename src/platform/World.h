// The World owns every game object of the running game: the active scene's
// objects, those that survive scene loads, and (in a separate prototype
// world) the templates objects are created from.
//
// Rules:
// - Objects are created active unless data says otherwise; creation order is
//   the stable order in which look-ups and per-frame calls visit them.
// - Destroy only marks. Flush() (end of frame) runs OnDisable, then OnDestroy,
//   repeating while callbacks mark more (a child goes with its parent), and
//   deletes only when no callback is left, unlinking each dying object from a
//   parent that lives on.
// - Per-frame calls iterate over a snapshot, so callbacks may create and
//   destroy freely; new components get Start before their first Update.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace engine {

class Component;

class World {
 public:
  explicit World(bool prototypes = false);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  bool isPrototypeWorld() const { return prototypes_; }

  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
  // Deep copy of an object tree (from this world or the prototype world),
  // with its components and field values; references inside the tree point
  // to the copies. The copy wakes at once (Awake/OnEnable) if active.
  GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
  GameObject* Instantiate(const GameObject* original, Vector3 position, float rotation, GameObject* parent = nullptr);

  void Destroy(GameObject* o, float delaySeconds = 0);
  void Destroy(Component* c, float delaySeconds = 0);
  // Destroys and flushes at once, between frames (tools, tests). During a frame
  // (any phase, a callback, a timed sequence or the flush itself) it logs an
  // error and only marks, because deleting would break the phase's walk.
  void DestroyImmediate(GameObject* o);

  // Look-ups (active objects only unless said).
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  GameObject* Find(const std::string& nameOrPath) const;  // "Name" or "/A/B" (path: inactive too)
  GameObject* FindByName(const std::string& name, bool includeInactive = true) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  std::vector<GameObject*> roots() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t liveObjectCount() const;

  // Engine side: the phases of a frame.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunDelayedDestroys(double now);
  void Flush();
  void DestroyAllExceptSurvivors();
  void DestroyEverything();

  // Loader side.
  void SetPending(GameObject* root, bool pending);
  void Wake(GameObject* root);  // Awake + OnEnable for a freshly built tree
  void DiscardPending(GameObject* root);
  // A copy that stays asleep (pending) until Wake.
  GameObject* CloneAsleep(const GameObject* original, GameObject* parent) { return Clone(original, parent); }

  // Lifecycle plumbing used by GameObject and Component.
  void OnComponentAttached(Component* c);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c, bool stopRoutines);

  static World* Current();
  static void SetCurrent(World* w);

  // Marks a stretch in which objects are being walked (a frame, a phase, a
  // flush); scopes nest. DestroyImmediate only marks while one is open.
  class PhaseScope {
   public:
    explicit PhaseScope(World& w) : w_(w) { ++w_.phaseDepth_; }
    ~PhaseScope() { --w_.phaseDepth_; }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

   private:
    World& w_;
  };

 private:
  GameObject* Clone(const GameObject* original, GameObject* parent);
  void CollectTree(GameObject* root, std::vector<GameObject*>& out) const;
  void ReleaseObject(GameObject* o);
  template <class F>
  void ForEachLiveComponent(F&& f);

  bool prototypes_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Ref<Component>> startQueue_;
  struct Delayed {
    double at;
    Handle object;
    bool isComponent;
  };
  std::vector<Delayed> delayed_;
  bool anyMarked_ = false;
  int phaseDepth_ = 0;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (const auto& o : objects_) {
    if (o->pending_ || o->destroyMarked_) continue;
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (o->pending_ || o->destroyMarked_) continue;
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
