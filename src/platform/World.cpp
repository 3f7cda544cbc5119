/*
 * Owns the objects of a world and takes their components through Awake, OnEnable, Start, the
 * update calls, OnDisable and OnDestroy. Wake and OnComponentAttached lead to ActivateComponent,
 * which queues a component for RunStarts; the update passes reach it only once it has started.
 * Destroy just marks, and Flush later makes the callbacks and frees the memory. Objects under
 * construction are pending, which hides them from look-ups and callbacks until Wake, and a
 * prototype world activates nothing. Phases are counted so that DestroyImmediate cannot free
 * objects while a pass is walking them.
 */
#include "platform/World.h"

#include <algorithm>

#include "platform/Coroutine.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {
namespace {
World* g_world = nullptr;
}

World::World(bool prototypes) : prototypes_(prototypes) {}

World::~World() { DestroyEverything(); }

World* World::Current() { return g_world; }
void World::SetCurrent(World* w) { g_world = w; }

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, name));
  GameObject* o = objects_.back().get();
  if (parent) o->SetParent(parent, false);
  return o;
}

// ---- lifecycle -----------------------------------------------------------------

void World::OnComponentAttached(Component* c) {
  GameObject* o = c->gameObject();
  if (prototypes_ || o->pending_) return;
  if (o->activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
  GameObject* o = c->gameObject();
  if (prototypes_ || o->pending_ || c->destroyMarked_) return;
  if (!o->activeInHierarchy()) return;
  if (!c->awoken_) {
    // Set before the call, so an Awake that leads back here for the same component does not run a
    // second time.
    c->awoken_ = true;
    c->Awake();
    if (!o->activeInHierarchy()) return;  // Awake may deactivate its own object
  }
  if (c->enabled_ && !c->enableCalled_) {
    c->enableCalled_ = true;
    c->OnEnable();
    // A component switched off and on again before its Start is queued twice; RunStarts skips the
    // second entry through started_. The queue holds a Ref, which reads as null once the component
    // is gone.
    if (!c->started_) startQueue_.push_back(Ref<Component>(c));
  }
}

// Calls OnDisable only if OnEnable was called before, so the two stay paired. The flag drops
// before the callback, which keeps a nested call from repeating it.
void World::DeactivateComponent(Component* c, bool stopRoutines) {
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  if (stopRoutines) c->StopAllCoroutines();
}

void World::RunStarts() {
  PhaseScope phase(*this);
  while (!startQueue_.empty()) {
    // Start may create components that join the queue, so the queue is swapped out before it is
    // walked. The outer loop then runs the newcomers in this same call, until a round adds
    // nothing.
    std::vector<Ref<Component>> batch;
    batch.swap(startQueue_);
    for (auto& ref : batch) {
      Component* c = ref.get();
      // A component that is disabled by now simply drops out of the queue; ActivateComponent
      // queues it again when it is next enabled.
      if (!c || c->started_ || c->destroyMarked_ || !c->isActiveAndEnabled()) continue;
      if (c->gameObject()->destroyMarked_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

template <class F>
void World::ForEachLiveComponent(F&& f) {
  // Objects are only appended during a frame (deletion waits for Flush), so
  // walking by index up to the starting count is a stable snapshot.
  PhaseScope phase(*this);
  size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* o = objects_[i].get();
    if (o->pending_ || o->destroyMarked_ || !o->activeInHierarchy()) continue;
    // The count is taken up front, so components attached by a callback wait for the next pass;
    // the second bound in the loop covers a list that has become shorter.
    size_t m = o->components_.size();
    for (size_t k = 0; k < m && k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (c->started_ && c->enableCalled_ && c->enabled_ && !c->destroyMarked_) f(c);
      // The callback may have destroyed or deactivated its own object, and then its remaining
      // components must not run.
      if (o->destroyMarked_ || !o->activeInHierarchy()) break;
    }
  }
}

void World::RunFixedUpdate() {
  ForEachLiveComponent([](Component* c) { c->FixedUpdate(); });
}
void World::RunUpdate() {
  ForEachLiveComponent([](Component* c) { c->Update(); });
}
void World::RunLateUpdate() {
  ForEachLiveComponent([](Component* c) { c->LateUpdate(); });
}

// ---- destruction -----------------------------------------------------------------

void World::Destroy(GameObject* o, float delay) {
  if (!o || o->world_ != this) return;
  if (delay > 0) {
    // The due time is in scaled game time, so a time scale of 0 holds it back: a delay of 2 asked
    // for at time 10 falls due at 12. A handle is stored instead of a pointer because the object
    // may be freed before then.
    delayed_.push_back({Time::timeAsDouble() + delay, o->handle(), false});
    return;
  }
  if (o->destroyMarked_) return;
  std::vector<GameObject*> tree;
  CollectTree(o, tree);
  for (GameObject* t : tree) t->destroyMarked_ = true;
  anyMarked_ = true;
}

void World::Destroy(Component* c, float delay) {
  if (!c) return;
  if (delay > 0) {
    delayed_.push_back({Time::timeAsDouble() + delay, c->handle(), true});
    return;
  }
  c->destroyMarked_ = true;
  anyMarked_ = true;
}

void World::DestroyImmediate(GameObject* o) {
  if (!o || o->world_ != this) return;
  if (phaseDepth_ > 0) {
    // Deleting now would pull objects out from under the phase that is walking them.
    Log::Write(LogLevel::Error, "DestroyImmediate(" + o->path() +
                                    ") during a frame: the object is destroyed at the end of the frame instead");
    Destroy(o);
    return;
  }
  Destroy(o);
  Flush();
}

void World::RunDelayedDestroys(double now) {
  if (delayed_.empty()) return;
  std::vector<Delayed> due;
  // Entries still in the future stay in front and the due ones go to the back, in the order they
  // were asked for. At now = 12, due times 11, 15, 12 become 15 | 11, 12, as an entry due exactly
  // now counts.
  auto it = std::stable_partition(delayed_.begin(), delayed_.end(), [now](const Delayed& d) { return d.at > now; });
  due.assign(it, delayed_.end());
  delayed_.erase(it, delayed_.end());
  for (const Delayed& d : due) {
    Object* obj = Object::Resolve(d.object);
    if (!obj) continue;
    if (d.isComponent)
      Destroy(static_cast<Component*>(obj));
    else
      Destroy(static_cast<GameObject*>(obj));
  }
}

// Breadth-first, with the output list doubling as the queue: A with children B and C, and D under
// B, gives A, B, C, D. Parents thus come before their children. The walk starts at the entry just
// added, so whatever the list held before is not expanded again.
void World::CollectTree(GameObject* root, std::vector<GameObject*>& out) const {
  out.push_back(root);
  for (size_t i = out.size() - 1; i < out.size(); ++i)
    for (GameObject* c : out[i]->children_) out.push_back(c);
}

void World::Flush() {
  PhaseScope phase(*this);  // a DestroyImmediate from a callback must not flush inside this flush
  // Callbacks may destroy more (also a live object's child, or the parent of a dying
  // one): repeat until a round calls nothing new, and delete only at the end, so every
  // object hears OnDisable and OnDestroy before anything is freed.
  while (anyMarked_) {
    // Cleared before the callbacks, so a Destroy made by one of them sets it again and brings
    // another round.
    anyMarked_ = false;
    // Components destroyed on their own while their object lives on.
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject* o = objects_[i].get();
      if (o->destroyMarked_) continue;
      for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if (!c->destroyMarked_ || c->destroyCalled_) continue;
        c->destroyCalled_ = true;
        DeactivateComponent(c, true);
        if (c->awoken_) c->OnDestroy();
      }
    }
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject* o = objects_[i].get();
      if (o->destroyMarked_) continue;
      auto& comps = o->components_;
      // The dead components are moved here and destructed at the end of the loop body, after the
      // object's list has been closed up again.
      std::vector<std::unique_ptr<Component>> dead;
      for (auto& c : comps)
        if (c->destroyCalled_) dead.push_back(std::move(c));
      comps.erase(std::remove(comps.begin(), comps.end(), nullptr), comps.end());
    }
    // A child goes with its parent, also one that a callback put under a dying object.
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject* o = objects_[i].get();
      if (!o->destroyMarked_) continue;
      for (GameObject* child : o->children_)
        if (!child->destroyMarked_) {
          std::vector<GameObject*> tree;
          CollectTree(child, tree);
          for (GameObject* t : tree) t->destroyMarked_ = true;
        }
    }
    // Dying objects whose components have not heard yet: OnDisable for all, then OnDestroy.
    std::vector<GameObject*> batch;
    for (auto& up : objects_) {
      if (!up->destroyMarked_) continue;
      for (const auto& c : up->components_)
        if (!c->destroyCalled_) {
          batch.push_back(up.get());
          break;
        }
    }
    // Not a way out by itself: if a callback above marked something, the flag is set and the loop
    // goes round again.
    if (batch.empty()) continue;
    anyMarked_ = true;  // one more round for whatever the callbacks do
    for (GameObject* o : batch)
      for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if (!c->destroyCalled_) DeactivateComponent(c, true);
      }
    for (GameObject* o : batch)
      for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if (c->destroyCalled_) continue;
        c->destroyCalled_ = true;
        if (c->awoken_) c->OnDestroy();
        // DeactivateComponent has already stopped the routines, but OnDestroy may have started new
        // ones.
        c->StopAllCoroutines();
      }
  }
  // Every child of a dying object is dying too: unlink the dying from the parents that
  // live on, then delete them all.
  bool anyDead = false;
  for (auto& up : objects_) {
    GameObject* o = up.get();
    if (!o->destroyMarked_) continue;
    anyDead = true;
    if (o->parent_ && !o->parent_->destroyMarked_) {
      auto& sibs = o->parent_->children_;
      sibs.erase(std::remove(sibs.begin(), sibs.end(), o), sibs.end());
    }
  }
  if (!anyDead) return;
  std::vector<std::unique_ptr<GameObject>> dead;
  for (auto& up : objects_)
    if (up->destroyMarked_) dead.push_back(std::move(up));
  // The list is closed up before the objects are freed, so destructors run with no null entries
  // left in it.
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  dead.clear();
}

void World::DestroyAllExceptSurvivors() {
  for (auto& up : objects_) {
    GameObject* o = up.get();
    // Children go with their roots. Pending roots are the scene being loaded, which has to outlive
    // this sweep.
    if (o->parent_ || o->pending_) continue;
    if (!o->survivesLoad_) Destroy(o);
  }
  Flush();
}

void World::DestroyEverything() {
  // OnDestroy may create objects; they go too (a few rounds at most), with their callbacks.
  for (int round = 0; round < 8 && !objects_.empty(); ++round) {
    // Takes pending objects too; their components never woke, so they get no OnDestroy. If
    // callbacks still create objects in the eighth round, the clear below frees the rest without
    // marking them.
    for (auto& up : objects_)
      if (!up->parent_) Destroy(up.get());
    Flush();
  }
  objects_.clear();
  startQueue_.clear();
  delayed_.clear();
}

// ---- look-ups ----------------------------------------------------------------------

GameObject* World::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_)
    if (o->tag == tag && !o->pending_ && !o->destroyMarked_ && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o->tag == tag && !o->pending_ && !o->destroyMarked_ && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

GameObject* World::FindByName(const std::string& name, bool includeInactive) const {
  for (const auto& o : objects_) {
    if (o->pending_ || o->destroyMarked_ || o->name != name) continue;
    if (includeInactive || o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

// A plain name matches at any depth, but only active objects. With a slash, inactive ones match as
// well: "/Zupi/Hat" needs a root named Zupi, while "Zupi/Hat" also accepts a Zupi that has a
// parent. If a matching Zupi has no Hat, the search goes on to the next; among equals the earliest
// created wins.
GameObject* World::Find(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') == std::string::npos) return FindByName(nameOrPath, false);
  bool absolute = nameOrPath[0] == '/';
  std::string rest = absolute ? nameOrPath.substr(1) : nameOrPath;
  size_t slash = rest.find('/');
  std::string first = rest.substr(0, slash);
  std::string tail = slash == std::string::npos ? "" : rest.substr(slash + 1);
  for (const auto& o : objects_) {
    if (o->pending_ || o->destroyMarked_ || o->name != first) continue;
    if (absolute && o->parent_) continue;
    GameObject* hit = tail.empty() ? o.get() : o->FindChild(tail);
    if (hit) return hit;
  }
  return nullptr;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->parent_ && !o->pending_ && !o->destroyMarked_) out.push_back(o.get());
  return out;
}

size_t World::liveObjectCount() const {
  size_t n = 0;
  for (const auto& o : objects_)
    if (!o->pending_ && !o->destroyMarked_) ++n;
  return n;
}

// ---- building and cloning ----------------------------------------------------------

void World::SetPending(GameObject* root, bool pending) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* o : tree) o->pending_ = pending;
}

void World::Wake(GameObject* root) {
  SetPending(root, false);
  if (prototypes_) return;
  PhaseScope phase(*this);
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* o : tree) {
    // Checked per object at its turn, since an Awake earlier in the tree may have destroyed or
    // deactivated it.
    if (o->destroyMarked_ || !o->activeInHierarchy()) continue;
    size_t n = o->components_.size();
    for (size_t k = 0; k < n && k < o->components_.size(); ++k) ActivateComponent(o->components_[k].get());
  }
}

// The whole tree must still be pending: objects are freed here only if they are both marked and
// pending, so one already woken would be left marked but not deleted. The root is unlinked first,
// or its parent would keep a dangling pointer.
void World::DiscardPending(GameObject* root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* o : tree) o->destroyMarked_ = true;
  if (root->parent_) {
    auto& sibs = root->parent_->children_;
    sibs.erase(std::remove(sibs.begin(), sibs.end(), root), sibs.end());
  }
  // Never woken: no callbacks, just delete.
  std::vector<std::unique_ptr<GameObject>> dead;
  for (auto& up : objects_)
    if (up->destroyMarked_ && up->pending_) dead.push_back(std::move(up));
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

GameObject* World::Instantiate(const GameObject* original, GameObject* parent) {
  GameObject* root = Clone(original, parent);
  if (root) Wake(root);
  return root;
}

GameObject* World::Instantiate(const GameObject* original, Vector3 position, float rotation, GameObject* parent) {
  GameObject* root = Clone(original, parent);
  if (!root) return nullptr;
  // Placed before waking, so Awake already sees the final position.
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  Wake(root);
  return root;
}

// Works in two passes. The first creates all objects and components and records each source with
// its copy in the context's map; the second copies the fields, so a copy function can look up
// counterparts that come later in the tree. The result stays pending until the caller wakes it.
GameObject* World::Clone(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  CloneContext ctx;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  // Build the copy tree pending, so nothing wakes half-made.
  std::function<GameObject*(const GameObject*, GameObject*)> build = [&](const GameObject* src, GameObject* dstParent) {
    objects_.push_back(std::make_unique<GameObject>(this, src->name));
    GameObject* o = objects_.back().get();
    o->pending_ = true;
    o->tag = src->tag;
    o->layer = src->layer;
    o->activeSelf_ = src->activeSelf_;
    o->transform_.localPosition_ = src->transform_.localPosition_;
    o->transform_.localRotation_ = src->transform_.localRotation_;
    o->transform_.localScale_ = src->transform_.localScale_;
    if (dstParent) {
      o->parent_ = dstParent;
      dstParent->children_.push_back(o);
    }
    ctx.map[src] = o;
    pairs.emplace_back(src, o);
    for (const auto& c : src->components_) {
      if (c->destroyMarked_) continue;
      std::unique_ptr<Component> copy = c->componentType().create();
      copy->enabled_ = c->enabled_;
      Component* raw = o->Attach(std::move(copy));
      ctx.map[c.get()] = raw;
    }
    for (GameObject* child : src->children_)
      if (!child->destroyMarked_) build(child, o);
    return o;
  };
  GameObject* root = build(original, nullptr);
  for (auto& [src, dst] : pairs) {
    // Counts copies, not sources. Components marked for destruction were skipped when copying and
    // must be skipped here too: of sources A, B (marked), C, the copies are A at 0 and C at 1.
    size_t k = 0;
    for (const auto& sc : src->components_) {
      if (sc->destroyMarked_) continue;
      Component* d = dst->components_[k++].get();
      for (const FieldInfo& f : sc->componentType().fields) f.copy(*d, *sc, ctx);
    }
  }
  if (parent) {
    // Linked only after the copying. If the parent is the original itself, an earlier link would
    // put the copy among the children that the build is still walking.
    root->parent_ = parent;
    parent->children_.push_back(root);
  }
  // The local pose was written straight into the members, so Moved is called once, when the root
  // has its final parent.
  root->transform_.Moved();
  return root;
}

}  // namespace engine
