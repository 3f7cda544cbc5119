// The field types the engine reads from data, writes back and copies when
// cloning, and what FieldList needs to add a field. Included by the .cpp
// files that list fields or define a field type's Read and Write (and by the
// few headers that build JSON values of fields themselves); component
// headers include the light "platform/Fields.h" only.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/FieldContext.h"
#include "platform/GameObject.h"

namespace engine {

// Plain values.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_same_v<T, std::string>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx) {
    try {
      if constexpr (std::is_same_v<T, bool>) {
        // Flags may also be numbers in the data: 0 reads as false and any other integer, such as
        // 2, as true. A string makes get<int> throw and ends in the catch below.
        v = j.is_boolean() ? j.get<bool>() : j.get<int>() != 0;
      } else {
        // The JSON library converts between number kinds, so 2.7 read into an int field becomes 2
        // without an error.
        v = j.get<T>();
      }
    } catch (const std::exception&) {
      // The library's exception carries no file context, so it is turned into the loader's own
      // failure; Fail does not return.
      ctx.Fail("bad value " + j.dump());
    }
  }
  static Json Write(const T& v) { return v; }
  static void Copy(T& dst, const T& src, const CloneContext&) { dst = src; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx) {
    // Checked up front because get<int> would accept 1.0 or true; both are refused here, as are
    // enumerator names.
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
  // Any JSON value is accepted as it stands, so this reader never fails and leaves checking the
  // shape to the field's user.
  static void Read(Json& v, const Json& j, LoadContext&) { v = j; }
  static Json Write(const Json& v) { return v; }
  static void Copy(Json& d, const Json& s, const CloneContext&) { d = s; }
};

// References to objects and components.
template <class T>
struct FieldTraits<Ref<T>> {
  // Null and "" clear the reference at once. Any other string is only noted here and looked up
  // later, since the object it names may not exist yet.
  static void Read(Ref<T>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) ctx.Fail("reference must be a string, got " + j.dump());
    std::string ref = j.get<std::string>();
    GameObject* self = ctx.self;
    // The closure holds the addresses of the field and of the context, so both must stay in place
    // until the deferred list has run.
    ctx.Defer([&v, ref, self, &ctx] {
      // By now ctx.self may point at another object, so the one that owned this field is put back
      // before resolving.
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
    // Becomes JSON null, which Read takes as no reference.
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
      return p->path();
    else
      return p->gameObject()->path();
  }
  // A target inside the cloned tree is swapped for its copy, while one outside it stays shared
  // with the source. The context's map must therefore be filled before fields are copied.
  static void Copy(Ref<T>& dst, const Ref<T>& src, const CloneContext& ctx) {
    if constexpr (std::is_same_v<T, GameObject>)
      dst = ctx.Remap(src.get());
    else
      dst = ctx.Remap(src.get());
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("list expected, got " + j.dump());
    v.clear();
    // Sized once before any element is read: a Ref element defers a closure holding its address,
    // which growing the list later would invalidate.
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
    // Copied one by one rather than by assigning the list, so that references inside it are
    // remapped too.
    for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(dst[i], src[i], ctx);
  }
};

namespace detail {
template <class C, class M>
struct FieldOps {
  // Hides the member's type behind functions on Component. They capture the member pointer and no
  // object, so one FieldInfo serves every instance of C. The casts are unchecked: the component
  // passed in must really be a C.
  static FieldInfo Make(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
      FieldTraits<M>::Read(static_cast<C&>(c).*member, j, ctx);
    };
    f.write = [member](const Component& c) { return FieldTraits<M>::Write(static_cast<const C&>(c).*member); };
    f.copy = [member](Component& d, const Component& s, const CloneContext& ctx) {
      FieldTraits<M>::Copy(static_cast<C&>(d).*member, static_cast<const C&>(s).*member, ctx);
    };
    return f;
  }
};
}  // namespace detail

}  // namespace engine
