// Identity of engine objects (game objects and components) and the handles
// that refer to them.
//
// Every Object registers in one table on construction and leaves it on
// destruction. A Ref<T> stores {slot, generation}: once the object is gone the
// slot's generation changes and the Ref reads as none. Game code keeps Refs
// across frames, never raw pointers (a raw pointer is fine within one call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  constexpr bool operator==(const Handle&) const = default;
};

class Object;

namespace detail {
// The object table's slots as Resolve reads them: a Ref is dereferenced on
// every use, so the look-up is inline. Zero before the first object exists
// (constant-initialised, so safe during static start-up).
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
inline constinit const ObjectSlot* g_objectSlots = nullptr;
inline constinit uint32_t g_objectSlotCount = 0;
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }
  // Unique per process, never reused; handy as a stable key and in logs.
  uint64_t instanceId() const { return serial_; }

  // The live object `h` names, or nullptr (a slot's generation is never 0,
  // so the none handle never matches).
  static Object* Resolve(Handle h) {
    if (h.index >= detail::g_objectSlotCount) return nullptr;
    const detail::ObjectSlot& s = detail::g_objectSlots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
  }

 private:
  Handle handle_;
  uint64_t serial_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}

  T* get() const { return static_cast<T*>(Object::Resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  Handle handle_;
};

}  // namespace engine
