// Components: the behaviours attached to game objects.
//
// Lifecycle (called by the engine, never by game code):
//   Awake      once, when the component first finds its object active in the
//              hierarchy (at creation, or at the first activation after it)
//   OnEnable   each time it becomes enabled and active (after Awake)
//   Start      once, before its first Update (or FixedUpdate)
//   FixedUpdate / Update / LateUpdate   while enabled and active
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when destroyed (only if Awake ran)
// Contact callbacks arrive after the physics step, never inside it.
//
// Every concrete component class says ZUPI_COMPONENT(Class) in its body and
// declares `static void Fields(engine::FieldList&)`; its .cpp defines Fields
// (its public fields by name) and says ZUPI_REGISTER(Class) once (see
// Fields.h).
#pragma once

#include <string>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct ComponentType;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  // The exact run-time class name, as written in scene data.
  virtual const char* typeName() const = 0;
  virtual const ComponentType& componentType() const = 0;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  Coroutine StartCoroutine(Task task);
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Contacts (delivered by the physics layer after each step).
  virtual void OnTriggerEnter2D(Collider2D*) {}
  virtual void OnTriggerStay2D(Collider2D*) {}
  virtual void OnTriggerExit2D(Collider2D*) {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}

  // Classes without public fields inherit this empty declaration.
  static void Fields(class FieldList&) {}

  // Engine state, readable for tests and tools.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool enableCalled() const { return enableCalled_; }
  bool markedForDestroy() const { return destroyMarked_; }

 private:
  friend class GameObject;
  friend class World;
  friend class SceneBuilder;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool destroyMarked_ = false;
  bool destroyCalled_ = false;
};

}  // namespace engine

// The look-ups above forward to the object's, so their bodies need
// GameObject, which needs only a declaration of Component: included here,
// after the class. Nearly every component's .cpp uses both headers anyway
// (its transform, its object, Ref fields), so splitting them saves no
// rebuilds.
#include "platform/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}
}  // namespace engine
