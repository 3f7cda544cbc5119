// Interface events: what a button click, a toggle change or a slider move
// calls. Scene data binds them to an operation of a component by name:
//
//   "onClick": [ {"target": "/Canvas/Menu", "component": "MenuFunctionallity",
//                 "method": "PlayGame", "arg": 2} ]
//
// Game components make operations callable by registering them once, from a
// static initialiser in their .cpp:
//
//   ZUPI_UI_ACTION(MenuFunctionallity, PlayGame)          // void PlayGame()
//   ZUPI_UI_ACTION(GameHUD, OnVolumeChange)               // void OnVolumeChange(Slider*)
//
// An operation may take nothing, a bool, an int, a float, a string or a
// pointer to a component (the sender, or the object named by a string "arg").
// Without a static "arg", bool/float/string parameters receive the event's own
// value (the toggle's state, the slider's value, the field's text).
// The built-in component name "GameObject" offers "SetActive" (bool arg).
//
// Lifecycle: bindings are resolved when the scene loads (an unknown component
// type or operation is a load error); the target is held by Ref, so a
// destroyed target is skipped. Listeners added at run time (AddListener) are
// not copied when an object is cloned and die with the event.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// The events hold their static arguments as JSON values.
#include <nlohmann/json.hpp>

#include "platform/Fields.h"

namespace engine {

// What an event passes to its operations.
struct UiArg {
  Json data;  // the binding's static "arg" (null when none)
  Component* sender = nullptr;
  bool boolValue = false;
  float floatValue = 0;
  std::string stringValue;
  GameObject* argObject = nullptr;  // "arg" given as a reference string, resolved

  template <class P>
  P As() const;
};

class UiActions {
 public:
  using Fn = std::function<void(Component& target, const UiArg& arg)>;
  static void Register(const std::string& component, const std::string& method, Fn fn);
  static const Fn* Find(const std::string& component, const std::string& method);

  // Registers `void (T::*)(P)` or `void (T::*)()` under T's type name.
  template <class T, class... P>
  static bool Add(const std::string& method, void (T::*fn)(P...)) {
    static_assert(sizeof...(P) <= 1, "interface operations take at most one argument");
    Register(T::kTypeName, method, [fn](Component& c, const UiArg& a) {
      if constexpr (sizeof...(P) == 0)
        (static_cast<T&>(c).*fn)();
      else
        (static_cast<T&>(c).*fn)(a.template As<std::decay_t<P>...>());
    });
    return true;
  }
};

// One binding from scene data.
struct UiCall {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  Json arg;
  Ref<GameObject> argObject;  // when arg is a reference string ("/Path", "./Child")
};

class UiEvent {
 public:
  // Calls every binding, then every run-time listener (over a snapshot).
  void Invoke(const UiArg& arg = {}) const;
  void AddListener(const void* token, std::function<void(const UiArg&)> fn);
  void AddListener(std::function<void()> fn);
  void RemoveListener(const void* token);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  std::vector<UiCall> calls;

 private:
  struct Listener {
    const void* token;
    std::function<void(const UiArg&)> fn;
  };
  std::vector<Listener> listeners_;
};

template <class P>
P UiArg::As() const {
  if constexpr (std::is_same_v<P, bool>) {
    return data.is_boolean() ? data.get<bool>() : data.is_number() ? data.get<double>() != 0 : boolValue;
  } else if constexpr (std::is_arithmetic_v<P>) {
    return data.is_number() ? data.get<P>() : static_cast<P>(floatValue);
  } else if constexpr (std::is_same_v<P, std::string>) {
    return data.is_string() && !argObject ? data.get<std::string>() : stringValue;
  } else if constexpr (std::is_same_v<P, GameObject*>) {
    return argObject ? argObject : sender ? sender->gameObject() : nullptr;
  } else if constexpr (std::is_pointer_v<P>) {
    using C = std::remove_pointer_t<P>;
    if (argObject) return argObject->GetComponent<C>();
    if (auto* c = dynamic_cast<C*>(sender)) return c;
    return sender && sender->gameObject() ? sender->gameObject()->GetComponent<C>() : nullptr;
  } else {
    static_assert(sizeof(P) == 0, "unsupported interface operation argument");
  }
}

template <>
struct FieldTraits<UiCall> {
  static void Read(UiCall& v, const Json& j, LoadContext& ctx);
  static Json Write(const UiCall& v);
  static void Copy(UiCall& d, const UiCall& s, const CloneContext& ctx);
};

template <>
struct FieldTraits<UiEvent> {
  static void Read(UiEvent& v, const Json& j, LoadContext& ctx);
  static Json Write(const UiEvent& v);
  static void Copy(UiEvent& d, const UiEvent& s, const CloneContext& ctx);
};

}  // namespace engine

#define ZUPI_UI_ACTION_CAT2(a, b) a##b
#define ZUPI_UI_ACTION_CAT(a, b) ZUPI_UI_ACTION_CAT2(a, b)
#define ZUPI_UI_ACTION(Class, Method)                                                 \
  static const bool ZUPI_UI_ACTION_CAT(zupi_ui_action_##Class##_##Method, __LINE__) = \
      ::engine::UiActions::Add(#Method, &Class::Method);
