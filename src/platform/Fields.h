// The field registry: each component class declares its public fields once,
// so scene data, templates and tests can set them by name, and cloning an
// object tree copies them (remapping references that point inside the tree).
//
//   class Platform : public engine::Component {
//     ZUPI_COMPONENT(Platform)
//    public:
//     int thrust = 650;
//     engine::Ref<engine::GameObject> smoke;
//     static void Fields(engine::FieldList& f) { f("thrust", &Platform::thrust)("smoke", &Platform::smoke); }
//   };
//   ZUPI_REGISTER(Platform)            // once, in the .cpp
//
// A derived component calls its base's Fields first. Field types are read
// through FieldTraits<T>; other layers add specialisations for their asset
// types (sprites, clips).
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
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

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
  template <class T> T* Remap(T* p) const {
    if (!p) return nullptr;
    auto it = map.find(static_cast<const Object*>(p));
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
};

template <class T, class Enable = void>
struct FieldTraits;

// Plain values.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, std::string>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx) {
    try {
      if constexpr (std::is_same_v<T, bool>) {
        v = j.is_boolean() ? j.get<bool>() : j.get<int>() != 0;
      } else {
        v = j.get<T>();
      }
    } catch (const std::exception&) {
      ctx.Fail("bad value " + j.dump());
    }
  }
  static Json Write(const T& v) { return v; }
  static void Copy(T& dst, const T& src, const CloneContext&) { dst = src; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("enum value must be an integer, got " + j.dump());
    v = static_cast<T>(j.get<int>());
  }
  static Json Write(const T& v) { return static_cast<int>(v); }
  static void Copy(T& dst, const T& src, const CloneContext&) { dst = src; }
};

template <>
struct FieldTraits<Vector2> {
  static void Read(Vector2& v, const Json& j, LoadContext& ctx);
  static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
  static void Copy(Vector2& d, const Vector2& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Vector3> {
  static void Read(Vector3& v, const Json& j, LoadContext& ctx);
  static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
  static void Copy(Vector3& d, const Vector3& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Color> {
  static void Read(Color& v, const Json& j, LoadContext& ctx);
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Copy(Color& d, const Color& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Rect> {
  static void Read(Rect& v, const Json& j, LoadContext& ctx);
  static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
  static void Copy(Rect& d, const Rect& s, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Json> {
  static void Read(Json& v, const Json& j, LoadContext&) { v = j; }
  static Json Write(const Json& v) { return v; }
  static void Copy(Json& d, const Json& s, const CloneContext&) { d = s; }
};

// References to objects and components.
template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(Ref<T>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail("reference must be a string, got " + j.dump());
    std::string ref = j.get<std::string>();
    GameObject* self = ctx.self;
    ctx.Defer([&v, ref, self, &ctx] {
      ctx.self = self;
      GameObject* o = ctx.resolve(ref, self);
      if (!o) ctx.Fail("unresolved reference \"" + ref + "\"");
      if constexpr (std::is_same_v<T, GameObject>) {
        v = o;
      } else {
        T* c = o->GetComponent<T>();
        if (!c) ctx.Fail("\"" + ref + "\" has no component of the wanted type");
        v = c;
      }
    });
  }
  static Json Write(const Ref<T>& v) {
    T* p = v.get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return p->path();
    else return p->gameObject()->path();
  }
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CloneContext& ctx) {
    if constexpr (std::is_same_v<T, GameObject>) dst = ctx.Remap(src.get());
    else dst = ctx.Remap(src.get());
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("list expected, got " + j.dump());
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Read(v[i], j[i], ctx);
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldTraits<T>::Write(e));
    return a;
  }
  static void Copy(std::vector<T>& dst, const std::vector<T>& src, const CloneContext& ctx) {
    dst.clear();
    dst.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(dst[i], src[i], ctx);
  }
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&)> write;
  std::function<void(Component& dst, const Component& src, const CloneContext&)> copy;
};

class FieldList {
 public:
  template <class C, class M>
  FieldList& operator()(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
      FieldTraits<M>::Read(static_cast<C&>(c).*member, j, ctx);
    };
    f.write = [member](const Component& c) { return FieldTraits<M>::Write(static_cast<const C&>(c).*member); };
    f.copy = [member](Component& d, const Component& s, const CloneContext& ctx) {
      FieldTraits<M>::Copy(static_cast<C&>(d).*member, static_cast<const C&>(s).*member, ctx);
    };
    fields.push_back(std::move(f));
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

#define ZUPI_COMPONENT(Class)                                                      \
 public:                                                                           \
  static constexpr const char* kTypeName = #Class;                                 \
  const char* typeName() const override { return kTypeName; }                      \
  const ::engine::ComponentType& componentType() const override { return StaticType(); } \
  static const ::engine::ComponentType& StaticType();                              \
                                                                                   \
 private:

#define ZUPI_REGISTER(Class)                                                               \
  const ::engine::ComponentType& Class::StaticType() {                                     \
    return ::engine::detail::MakeType<Class>(#Class);                                      \
  }                                                                                        \
  static const ::engine::detail::Registrar zupi_registrar_##Class{Class::StaticType()};
