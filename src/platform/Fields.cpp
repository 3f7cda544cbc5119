/*
 * Reads and writes component fields as JSON by name, and keeps the process-wide registry of
 * component types. SetField finds the field, reads the value into the component and then runs the
 * deferred reference lookups itself; GetField goes the other way. Bad data throws a LoadError
 * through LoadContext::Fail, which SetField catches and logs.
 */
#include "platform/Fields.h"

#include <algorithm>

#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace engine {
namespace {

std::map<std::string, const ComponentType*>& registry() {
  // Built on the first call, so registrars in other source files can add types during static
  // initialisation whatever order those files start in.
  static std::map<std::string, const ComponentType*> r;
  return r;
}

float Num(const Json& j, size_t i, LoadContext& ctx) {
  if (!j.is_array() || i >= j.size() || !j[i].is_number()) ctx.Fail("numbers expected, got " + j.dump());
  return j[i].get<float>();
}

}  // namespace

void LoadContext::Fail(const std::string& what) const {
  std::string where = file;
  if (self) where += " (object " + self->path() + ")";
  throw LoadError(where + ": " + what);
}

void FieldTraits<Vector2>::Read(Vector2& v, const Json& j, LoadContext& ctx) {
  if (j.is_object()) {
    // A key missing from the object form counts as 0, but the array form must have both numbers.
    v = {j.value("x", 0.f), j.value("y", 0.f)};
    return;
  }
  v = {Num(j, 0, ctx), Num(j, 1, ctx)};
}

void FieldTraits<Vector3>::Read(Vector3& v, const Json& j, LoadContext& ctx) {
  if (j.is_object()) {
    v = {j.value("x", 0.f), j.value("y", 0.f), j.value("z", 0.f)};
    return;
  }
  // The third number is optional: [1, 2] gives (1, 2, 0).
  v = {Num(j, 0, ctx), Num(j, 1, ctx), j.size() > 2 ? Num(j, 2, ctx) : 0.f};
}

void FieldTraits<Color>::Read(Color& v, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    v = Color::FromHex(j.get<std::string>());
    return;
  }
  // Alpha defaults to 1, so [1, 0, 0] is opaque red.
  v = {Num(j, 0, ctx), Num(j, 1, ctx), Num(j, 2, ctx), j.size() > 3 ? Num(j, 3, ctx) : 1.f};
}

void FieldTraits<Rect>::Read(Rect& v, const Json& j, LoadContext& ctx) {
  v = {Num(j, 0, ctx), Num(j, 1, ctx), Num(j, 2, ctx), Num(j, 3, ctx)};
}

const FieldInfo* ComponentType::Field(const std::string& n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

// Only the pointer is kept, so the type must outlive its use here. A second type of the same name
// replaces the first.
void ComponentRegistry::Add(const ComponentType* type) { registry()[type->name] = type; }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : registry()) out.push_back(k);
  return out;
}

GameObject* ResolveReference(const std::string& ref, GameObject* self);

bool SetField(Component& c, const std::string& field, const Json& value) {
  const FieldInfo* f = c.componentType().Field(field);
  if (!f) return false;
  LoadContext ctx;
  ctx.file = "SetField";
  ctx.self = c.gameObject();
  ctx.resolve = ResolveReference;
  try {
    f->read(c, value, ctx);
    // Plain values are already set by now; references wait for this loop, which must run while ctx
    // is alive.
    for (auto& d : ctx.deferred) d();
  } catch (const LoadError& e) {
    Debug::LogError(e.what());
    return false;
  }
  return true;
}

Json GetField(const Component& c, const std::string& field) {
  const FieldInfo* f = c.componentType().Field(field);
  return f ? f->write(c) : Json();
}

}  // namespace engine
