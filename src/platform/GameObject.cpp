/*
 * Implements a tree of objects that store their pose local to the parent; world values are worked
 * out on each call by recursing through the parents, with nothing cached. The links live in the
 * game object, and its transform reaches them through owner_. Pose changes end in Moved, which
 * counts them for the whole subtree. A change of active state or parent first records whether the
 * object was active, then PropagateActive compares and tells the World.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <cmath>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {
namespace {

Vector2 Rotate(Vector2 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Drops empty parts: "/a//b/" gives a and b, and an empty path gives none. The loop ends because
// start finally moves one past the end.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

}  // namespace

// ---- Transform -------------------------------------------------------------

void Transform::Moved() {
  ++moveSerial_;
  for (GameObject* c : owner_->children_) c->transform_.Moved();
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Moved();
}
void Transform::SetLocalRotation(float d) {
  localRotation_ = d;
  Moved();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Moved();
}

// Scales, rotates, then offsets, and hands the result to the parent. With position (5, 0),
// rotation 90 and scale 2, local (1, 0) becomes (2, 0), then (0, 2), then (5, 2). z is only
// offset, not scaled.
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector2 scaled{local.x * localScale_.x, local.y * localScale_.y};
  Vector2 r = Rotate(scaled, localRotation_);
  Vector3 inParent{localPosition_.x + r.x, localPosition_.y + r.y, localPosition_.z + local.z};
  return owner_->parent_ ? owner_->parent_->transform_.TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down: parents first, then offset, rotation and scale. An
// axis with scale 0 gives 0 instead of dividing by it.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 inParent = owner_->parent_ ? owner_->parent_->transform_.InverseTransformPoint(world) : world;
  Vector2 d = Rotate({inParent.x - localPosition_.x, inParent.y - localPosition_.y}, -localRotation_);
  float sx = localScale_.x == 0 ? 0 : d.x / localScale_.x;
  float sy = localScale_.y == 0 ? 0 : d.y / localScale_.y;
  return {sx, sy, inParent.z - localPosition_.z};
}

Vector3 Transform::position() const {
  return owner_->parent_ ? owner_->parent_->transform_.TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(owner_->parent_ ? owner_->parent_->transform_.InverseTransformPoint(p) : p);
}

float Transform::rotation() const {
  return localRotation_ + (owner_->parent_ ? owner_->parent_->transform_.rotation() : 0.f);
}

void Transform::SetRotation(float degrees) {
  SetLocalRotation(degrees - (owner_->parent_ ? owner_->parent_->transform_.rotation() : 0.f));
}

// Multiplies axis by axis and ignores rotation, so the result is only approximate when a rotated
// object sits under a parent with uneven scale.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  if (owner_->parent_) {
    Vector3 p = owner_->parent_->transform_.lossyScale();
    s = {s.x * p.x, s.y * p.y, s.z * p.z};
  }
  return s;
}

Vector2 Transform::TransformDirection(Vector2 localDir) const { return Rotate(localDir, rotation()); }

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }
size_t Transform::childCount() const { return owner_->children_.size(); }
Transform* Transform::GetChild(size_t i) const {
  return i < owner_->children_.size() ? &owner_->children_[i]->transform_ : nullptr;
}
Transform* Transform::Find(const std::string& path) const {
  GameObject* o = owner_->FindChild(path);
  return o ? &o->transform_ : nullptr;
}
void Transform::SetParent(Transform* p, bool worldPositionStays) {
  owner_->SetParent(p ? p->owner_ : nullptr, worldPositionStays);
}

int Transform::GetSiblingIndex() const {
  const auto& sibs = owner_->parent_ ? owner_->parent_->children_ : std::vector<GameObject*>{};
  auto it = std::find(sibs.begin(), sibs.end(), owner_);
  return it == sibs.end() ? 0 : static_cast<int>(it - sibs.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!owner_->parent_) return;
  auto& sibs = owner_->parent_->children_;
  sibs.erase(std::find(sibs.begin(), sibs.end(), owner_));
  // The limit counts the list without this object: in A, B, C, moving A to 1 gives B, A, C, and an
  // index of 2 or more puts it last.
  index = std::clamp(index, 0, static_cast<int>(sibs.size()));
  sibs.insert(sibs.begin() + index, owner_);
}

// ---- GameObject ------------------------------------------------------------

GameObject::GameObject(World* world, std::string n) : name(std::move(n)), world_(world) { transform_.owner_ = this; }

GameObject::~GameObject() {
  // Components go before the object so their destructors still see it.
  components_.clear();
}

bool GameObject::isPrototype() const { return world_ && world_->isPrototypeWorld(); }

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Must be read before the flag changes. Under an inactive parent the state is false before and
  // after, so PropagateActive then does nothing.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive || pending_ || isPrototype()) return;
  // Pre-order: a parent hears before its children.
  std::vector<GameObject*> tree{this};
  // The list is complete before any component is told, so children added during those calls do not
  // disturb the walk. A child whose own flag is off stays inactive either way, so its subtree is
  // left out.
  for (size_t i = 0; i < tree.size(); ++i)
    for (GameObject* c : tree[i]->children_)
      if (c->activeSelf_) tree.push_back(c);
  for (GameObject* o : tree) {
    size_t n = o->components_.size();
    // n leaves out components added during the calls; the second test covers a list that shrinks.
    for (size_t i = 0; i < n && i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (now)
        world_->ActivateComponent(c);
      else
        world_->DeactivateComponent(c, true);
    }
  }
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  if (p == parent_ || p == this) return;
  for (GameObject* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // The world pose has to be read while the old parent is still linked; later it would be computed
  // through the new one.
  Vector3 worldPos = transform_.position();
  float worldRot = transform_.rotation();
  Vector3 worldScale = transform_.lossyScale();
  bool was = activeInHierarchy();
  if (parent_) {
    auto& sibs = parent_->children_;
    sibs.erase(std::remove(sibs.begin(), sibs.end(), this), sibs.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    Vector3 ps = p ? p->transform_.lossyScale() : Vector3{1, 1, 1};
    // Written directly, without Moved, because SetPosition below counts the whole change once.
    // World scale 2 under a parent of scale 4 becomes local 0.5; a parent scale of 0 gives 0.
    transform_.localScale_ = {ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0,
                              ps.z ? worldScale.z / ps.z : 0};
    transform_.localRotation_ = worldRot - (p ? p->transform_.rotation() : 0.f);
    transform_.SetPosition(worldPos);
  } else {
    transform_.Moved();
  }
  // A new parent can change whether this object is active without touching activeSelf_.
  PropagateActive(was);
}

// Takes the first match at each level and does not go back: if two children share a name, only the
// first is searched further. Children marked for destruction are skipped, so a replacement of the
// same name is found. An empty path returns this object.
GameObject* GameObject::FindChild(const std::string& path) const {
  const GameObject* cur = this;
  for (const std::string& part : SplitPath(path)) {
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_)
      if (c->name == part && !c->destroyMarked_) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const { return (parent_ ? parent_->path() : std::string()) + "/" + name; }

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (world_) world_->OnComponentAttached(raw);
  return raw;
}

Component* GameObject::AddComponent(const std::string& typeName) {
  const ComponentType* t = ComponentRegistry::Find(typeName);
  return t ? Attach(t->create()) : nullptr;
}

// Compares the exact name the component reports, whereas the templated GetComponent also matches
// base classes.
Component* GameObject::GetComponentByName(const std::string& typeName) const {
  for (const auto& c : components_)
    if (typeName == c->typeName()) return c.get();
  return nullptr;
}

void GameObject::DontDestroyOnLoad() {
  GameObject* root = this;
  while (root->parent_) root = root->parent_;
  // Only the root carries the flag; a child's own survivesLoad() does not change.
  root->survivesLoad_ = true;
}

// ---- Component ---------------------------------------------------------------

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && enableCalled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  World* w = gameObject_ ? gameObject_->world() : nullptr;
  if (!w) return;
  if (on)
    w->ActivateComponent(this);
  else
    w->DeactivateComponent(this, false);
}

Coroutine Component::StartCoroutine(Task task) {
  Scheduler* s = Scheduler::Current();
  // A missing scheduler or a prototype gives the same warning as an inactive object; the task is
  // dropped and the caller gets an empty handle.
  if (!s || !gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->isPrototype()) {
    Debug::LogWarning(std::string("Coroutine couldn't be started because the game object '") +
                      (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive");
    return {};
  }
  return s->Start(this, std::move(task));
}

void Component::StopCoroutine(Coroutine c) {
  if (Scheduler* s = Scheduler::Current()) s->Stop(c.id());
}

void Component::StopAllCoroutines() {
  if (Scheduler* s = Scheduler::Current()) s->StopAllOf(this);
}

}  // namespace engine
