// Game objects: a name, a tag, an active flag, a transform, children in
// order, and components. The World owns every object; an object owns its
// components. Destroy() only marks: the object goes at the end of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

class Component;
class GameObject;
class World;

// Position, rotation (degrees about z) and scale, local to the parent.
class Transform {
 public:
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  Vector3 position() const;
  void SetPosition(Vector3 p);
  float rotation() const;
  void SetRotation(float degrees);
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector2 TransformDirection(Vector2 localDir) const;  // rotation only
  Vector2 up() const { return TransformDirection({0, 1}); }
  Vector2 right() const { return TransformDirection({1, 0}); }
  void Translate(Vector3 delta) { SetPosition(position() + delta); }

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  size_t childCount() const;
  Transform* GetChild(size_t i) const;
  Transform* Find(const std::string& path) const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);

  // Counts position changes made through this transform; the physics layer
  // uses it to tell a teleport from its own motion.
  uint32_t moveSerial() const { return moveSerial_; }

 private:
  friend class GameObject;
  friend class World;
  void Moved();
  GameObject* owner_ = nullptr;
  Vector3 localPosition_{};
  float localRotation_ = 0;
  Vector3 localScale_{1, 1, 1};
  uint32_t moveSerial_ = 0;
};

class GameObject : public Object {
 public:
  GameObject(World* world, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World* world() const { return world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // A child by path relative to this object ("panelHUD/DebugPanel"); finds inactive ones too.
  GameObject* FindChild(const std::string& path) const;
  std::string path() const;  // "/Root/Child"

  // Components.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* AddComponent();
  Component* AddComponent(const std::string& typeName);  // nullptr when the type is unknown
  Component* GetComponentByName(const std::string& typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Objects that survive scene loads (roots only, like their children).
  void DontDestroyOnLoad();
  bool survivesLoad() const { return survivesLoad_; }
  bool markedForDestroy() const { return destroyMarked_; }
  bool isPrototype() const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend class SceneBuilder;
  Component* Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);

  World* world_;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool survivesLoad_ = false;
  bool destroyMarked_ = false;
  bool pending_ = false;  // built by a loader, not yet woken
};

// ---- templates --------------------------------------------------------------

namespace detail {
// dynamic_cast<T*> of a component, worked out once per concrete class and
// then read from a table: the cast compares type names as it walks the
// class tree, and look-ups by type run over every component of every
// object many times a frame. Within one concrete class the cast always
// moves the pointer by the same amount (Component is one base of it).
template <class T, class C>
T* ComponentAs(C* c) {
  constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
  thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> known;
  const std::type_info* type = &typeid(*c);
  auto it = known.find(type);
  if (it == known.end()) {
    T* t = dynamic_cast<T*>(c);
    const std::ptrdiff_t offset =
        t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : kNotA;  // NOLINT
    it = known.emplace(type, offset).first;
  }
  if (it->second == kNotA) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + it->second);  // NOLINT
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (T* t = detail::ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (T* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (GameObject* child : children_)
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(Attach(std::make_unique<T>()));
}

}  // namespace engine
