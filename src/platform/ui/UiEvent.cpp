/*
 * Turns the component and method names in scene data into calls on live objects. Registration
 * fills one table of functions; loading checks a binding against that table, and Invoke looks the
 * names up again for each call, so a binding stores names and references, not function pointers.
 * The FieldTraits functions read, write and clone the bindings, while run-time listeners stay
 * outside them.
 */
#include "platform/ui/UiEvent.h"

#include <map>

#include "platform/FieldTraits.h"
#include "platform/Log.h"

namespace engine {

namespace {

using ActionTable = std::map<std::string, std::map<std::string, UiActions::Fn>>;

// Built on first use, so static initialisers in other source files can register before main in
// whatever order they run.
ActionTable& Table() {
  static ActionTable table;
  return table;
}

constexpr const char* kGameObject = "GameObject";

// SetActive belongs to the object, not to a component, so it has no table entry. CallOne and Read
// both ask here and so agree on it.
bool IsBuiltIn(const std::string& component, const std::string& method) {
  return component == kGameObject && method == "SetActive";
}

// arg is taken by value: each binding puts in its own data and argObject, while the sender and the
// event's values pass through.
void CallOne(const UiCall& call, UiArg arg) {
  GameObject* target = call.target.get();
  if (!target || target->markedForDestroy()) return;
  arg.data = call.arg;
  arg.argObject = call.argObject.get();
  if (IsBuiltIn(call.component, call.method)) {
    target->SetActive(arg.As<bool>());
    return;
  }
  Component* c = target->GetComponentByName(call.component);
  const UiActions::Fn* fn = UiActions::Find(call.component, call.method);
  if (!c || !fn) {
    Log::Write(LogLevel::Error, "interface event: " + target->path() + " has no " + call.component + "." + call.method);
    return;
  }
  (*fn)(*c, arg);
}

}  // namespace

void UiActions::Register(const std::string& component, const std::string& method, Fn fn) {
  Table()[component][method] = std::move(fn);
}

// Uses find, not [], so asking for an unknown name adds no empty entry. The pointer survives later
// registrations because map nodes do not move.
const UiActions::Fn* UiActions::Find(const std::string& component, const std::string& method) {
  auto& table = Table();
  auto c = table.find(component);
  if (c == table.end()) return nullptr;
  auto m = c->second.find(method);
  return m == c->second.end() ? nullptr : &m->second;
}

void UiEvent::Invoke(const UiArg& arg) const {
  // Copies: an operation may rebind this very event or destroy its owner.
  std::vector<UiCall> calls_ = calls;
  // A listener removed during this call still runs once; one added during it waits for the next
  // Invoke.
  std::vector<Listener> listeners = listeners_;
  for (const UiCall& c : calls_) CallOne(c, arg);
  for (const Listener& l : listeners) l.fn(arg);
}

void UiEvent::AddListener(const void* token, std::function<void(const UiArg&)> fn) {
  listeners_.push_back({token, std::move(fn)});
}

void UiEvent::AddListener(std::function<void()> fn) {
  listeners_.push_back({nullptr, [fn = std::move(fn)](const UiArg&) { fn(); }});
}

// Removes every listener with this token. Those added without one share the null token, so passing
// null removes them together.
void UiEvent::RemoveListener(const void* token) {
  std::erase_if(listeners_, [token](const Listener& l) { return l.token == token; });
}

void FieldTraits<UiCall>::Read(UiCall& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("interface call must be an object, got " + j.dump());
  auto text = [&](const char* key) {
    if (!j.contains(key) || !j[key].is_string()) ctx.Fail(std::string("interface call needs \"") + key + "\"");
    return j[key].get<std::string>();
  };
  v.component = text("component");
  v.method = text("method");
  v.arg = j.value("arg", Json());
  if (!IsBuiltIn(v.component, v.method) && !UiActions::Find(v.component, v.method))
    ctx.Fail("no interface operation " + v.component + "." + v.method);
  FieldTraits<Ref<GameObject>>::Read(v.target, j.contains("target") ? j["target"] : Json(), ctx);
  // A string starting with "/", "./" or "@" also becomes an object reference: "/Canvas/Menu" fills
  // argObject, "Easy" stays plain text.
  const std::string& arg = v.arg.is_string() ? v.arg.get_ref<const std::string&>() : std::string();
  if (!arg.empty() && (arg[0] == '/' || arg.rfind("./", 0) == 0 || arg[0] == '@'))
    FieldTraits<Ref<GameObject>>::Read(v.argObject, v.arg, ctx);
  // The deferred check holds v by reference, so the UiCall must not move before it runs; self is
  // saved because ctx.self may have changed by then.
  GameObject* self = ctx.self;
  ctx.Defer([&v, self, &ctx] {
    ctx.self = self;
    GameObject* t = v.target.get();
    if (!t) ctx.Fail("interface call " + v.component + "." + v.method + " has no target");
    if (v.component != kGameObject && !t->GetComponentByName(v.component))
      ctx.Fail(t->path() + " has no component " + v.component);
  });
}

Json FieldTraits<UiCall>::Write(const UiCall& v) {
  return Json{{"target", FieldTraits<Ref<GameObject>>::Write(v.target)},
              {"component", v.component},
              {"method", v.method},
              {"arg", v.arg}};
}

// Remap has to come after the assignment, which would otherwise overwrite both references with the
// source's objects.
void FieldTraits<UiCall>::Copy(UiCall& d, const UiCall& s, const CloneContext& ctx) {
  d = s;
  d.target = ctx.Remap(s.target.get());
  d.argObject = ctx.Remap(s.argObject.get());
}

void FieldTraits<UiEvent>::Read(UiEvent& v, const Json& j, LoadContext& ctx) {
  FieldTraits<std::vector<UiCall>>::Read(v.calls, j, ctx);
}

Json FieldTraits<UiEvent>::Write(const UiEvent& v) { return FieldTraits<std::vector<UiCall>>::Write(v.calls); }

void FieldTraits<UiEvent>::Copy(UiEvent& d, const UiEvent& s, const CloneContext& ctx) {
  FieldTraits<std::vector<UiCall>>::Copy(d.calls, s.calls, ctx);
}

}  // namespace engine
