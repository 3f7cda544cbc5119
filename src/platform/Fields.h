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
// asset types, such as sprites and clips). Such a field type's own header
// includes "platform/FieldContext.h" only, without the component model.
//
// References in data are strings:
//   "/Root/Child"   an object by absolute path in the scene (or template)
//   "./Child/Sub"   relative to the object that owns the component
//   "@Template"     a template's root ("@Template/Child" for a part of it)
//   "" or null      none
// A Ref<SomeComponent> names an object and takes that component of it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldContext.h"
#include "platform/GameObject.h"

namespace engine {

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
