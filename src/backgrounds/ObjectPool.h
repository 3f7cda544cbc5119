// A small pool of copies of one prototype object, for effects that make and
// drop many short-lived objects (the sprite trail's ghosts). T is a
// component that can be told how to come back (IPoolable).
//
// Lifecycle: the pool makes its copies at construction and more whenever it
// runs dry; it only grows. A copy leaves with GetObjectFromPool and comes back
// through the callback it was given (HandleReturnToPool), inactive. The
// pool does not own the copies: the world does, and they die with the scene,
// so the pool must not outlive its scene (its owner component dies with it).
#pragma once

#include <functional>
#include <stack>

#include "platform/Engine.h"

namespace zupi {

using ReturnObjectToPool = std::function<void(engine::GameObject*)>;

class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual void SetReturnToPool(ReturnObjectToPool returnDelegate) = 0;
};

template <class T>
class ObjectPool {
 public:
  ObjectPool(engine::GameObject* objectProtoType, int numberOfObjectsToSpawn, int numberOfObjectsToAddWhenEmpty,
             engine::GameObject* theParent = nullptr)
      : objectPrototype(objectProtoType),
        numberOfObjectsToSpawnWhenEmpty(numberOfObjectsToAddWhenEmpty),
        m_parent(theParent) {
    AddObjectsToPool(numberOfObjectsToSpawn);
  }

  T* GetObjectFromPool() {
    DropDeadObjects();
    if (objectsNotInUse.empty()) AddObjectsToPool(numberOfObjectsToSpawnWhenEmpty);
    if (objectsNotInUse.empty()) return nullptr;
    T* t = objectsNotInUse.top().get();
    objectsNotInUse.pop();
    return t;
  }

  void HandleReturnToPool(engine::GameObject* objectToReturn) {
    if (!objectToReturn) return;
    objectToReturn->SetActive(false);
    if (T* t = objectToReturn->GetComponent<T>()) objectsNotInUse.push(t);
  }

  void AddObjectsToPool(int amountToAdd) {
    if (!objectPrototype) return;
    for (int i = 0; i < amountToAdd; ++i) {
      engine::GameObject* o = engine::Instantiate(objectPrototype.get(), engine::Vector3{}, 0, m_parent.get());
      o->SetActive(true);
      T* t = o->GetComponent<T>();
      if (t) t->SetReturnToPool([this](engine::GameObject* back) { HandleReturnToPool(back); });
      o->SetActive(false);
      if (t) objectsNotInUse.push(t);
    }
  }

  size_t freeCount() const { return objectsNotInUse.size(); }

  engine::Ref<engine::GameObject> objectPrototype;
  int numberOfObjectsToSpawnWhenEmpty = 0;
  std::stack<engine::Ref<T>> objectsNotInUse;

 private:
  // Copies destroyed with their scene (or by hand) are skipped, not reused.
  void DropDeadObjects() {
    while (!objectsNotInUse.empty() && !objectsNotInUse.top()) objectsNotInUse.pop();
  }
  engine::Ref<engine::GameObject> m_parent;
};

}  // namespace zupi
