// What a field type's traits work with: the JSON type (declared, not
// defined), the contexts of reading and cloning, and the FieldTraits template
// a type specialises. A header that declares a field type of its own (a
// sprite, a clip, a material) includes this one and not "platform/Fields.h",
// so it does not bring the component model to every user of that type.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

class Component;
class GameObject;

using Json = nlohmann::json;

struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reading data: refs are resolved after every object of the file exists.
class LoadContext {
 public:
  std::string file;
  GameObject* self = nullptr;  // the object whose component is being read
  std::vector<std::function<void()>> deferred;
  // Resolves a reference string; set by the loader.
  std::function<GameObject*(const std::string& ref, GameObject* self)> resolve;

  void Defer(std::function<void()> f) { deferred.push_back(std::move(f)); }
  [[noreturn]] void Fail(const std::string& what) const;
};

// Cloning: maps objects of the source tree to their copies.
class CloneContext {
 public:
  std::map<const Object*, Object*> map;
  template <class T>
  T* Remap(T* p) const {
    if (!p) return nullptr;
    auto it = map.find(static_cast<const Object*>(p));
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
};

// How a field type is read from data, written back and copied when cloning:
//   static void Read(T&, const Json&, LoadContext&);
//   static Json Write(const T&);
//   static void Copy(T& dst, const T& src, const CloneContext&);
// The engine's own (numbers, strings, enums, vectors, colours, rects, Json,
// Ref<T>, std::vector<T>) are in "platform/FieldTraits.h". A layer adds one
// for an asset type by declaring the specialisation in its header and
// defining Read and Write in its .cpp.
template <class T, class Enable = void>
struct FieldTraits;

namespace detail {
// Makes the FieldInfo of one member; defined in "platform/FieldTraits.h".
template <class C, class M>
struct FieldOps;
}  // namespace detail

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&)> write;
  std::function<void(Component& dst, const Component& src, const CloneContext&)> copy;
};

}  // namespace engine
