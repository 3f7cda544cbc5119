// The field registry: each component class declares its public fields once,
// so scene data, templates and tests can set them by name, and cloning an
// object tree copies them (remapping references that point inside the tree).
//
//   // Platform.h: names the list, needs no JSON
//   class Platform : public engine::Component {
//     ZUPI_COMPONENT(Platform)
//    public:
//     int thrust = 650;
//     engine::Ref<engine::GameObject> smoke;
//     static void Fields(engine::FieldList& f);
//   };
//
//   // Platform.cpp: the list itself, with the field types' traits
//   #include "platform/FieldTraits.h"
//   void Platform::Fields(engine::FieldList& f) { f("thrust", &Platform::thrust)("smoke", &Platform::smoke); }
//   ZUPI_REGISTER(Platform)
//
// A derived component calls its base's Fields first. This header names the
// JSON type only (Json is declared, not defined): a header that includes it
// stays light, and the full JSON library is compiled only where fields are
// listed or values are built ("platform/FieldTraits.h", which has the traits
// of the engine's field types; other layers add specialisations for their
// asset types, such as sprites and clips).
//
// References in data are strings:
//   "/Root/Child"   an object by absolute path in the scene (or template)
//   "./Child/Sub"   relative to the object that owns the component
//   "@Template"     a template's root ("@Template/Child" for a part of it)
//   "" or null      none
// A Ref<SomeComponent> names an object and takes that component of it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace engine {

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

// Collects a class's fields in order. Adding one needs the field type's
// FieldTraits, so only a file that includes "platform/FieldTraits.h" (the
// component's .cpp) can list fields; elsewhere the call does not compile.
class FieldList {
 public:
  template <class C, class M>
  FieldList& operator()(const char* name, M C::*member) {
    fields.push_back(detail::FieldOps<C, M>::Make(name, member));
    return *this;
  }
  std::vector<FieldInfo> fields;
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  const FieldInfo* Field(const std::string& n) const;
};

class ComponentRegistry {
 public:
  static const ComponentType* Find(const std::string& name);
  static void Add(const ComponentType* type);
  static std::vector<std::string> Names();
};

// Sets a public field from a JSON value (tests and tools). References inside
// are resolved against the component's scene. Returns false if unknown.
bool SetField(Component& c, const std::string& field, const Json& value);
Json GetField(const Component& c, const std::string& field);

namespace detail {
template <class T>
const ComponentType& MakeType(const char* name) {
  static ComponentType type = [name] {
    ComponentType t;
    t.name = name;
    t.create = [] { return std::unique_ptr<Component>(new T()); };
    FieldList list;
    T::Fields(list);
    t.fields = std::move(list.fields);
    return t;
  }();
  return type;
}
struct Registrar {
  explicit Registrar(const ComponentType& t) { ComponentRegistry::Add(&t); }
};
}  // namespace detail

}  // namespace engine

#define ZUPI_COMPONENT(Class)                                                            \
 public:                                                                                 \
  static constexpr const char* kTypeName = #Class;                                       \
  const char* typeName() const override { return kTypeName; }                            \
  const ::engine::ComponentType& componentType() const override { return StaticType(); } \
  static const ::engine::ComponentType& StaticType();                                    \
                                                                                         \
 private:

#define ZUPI_REGISTER(Class)                                                                               \
  const ::engine::ComponentType& Class::StaticType() { return ::engine::detail::MakeType<Class>(#Class); } \
  static const ::engine::detail::Registrar zupi_registrar_##Class{Class::StaticType()};
