// Animator: plays an animator controller (states with clips, parameters,
// transitions) on its object.
//
// Controllers are data, assets/anim/<controller>.json:
//   {"parameters": {"isMoving": false, "movementDirection": 0, "speed": 0.0},
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "zupi/vizirVivurIdle", "speed": 1,
//                "behaviours": ["DestroyOnExit"]}, ...],
//    "transitions": [{"from": "Idle" | "Any", "to": "Walk",
//                     "conditions": [["isMoving", "==", true], ["movementDirection", "<", 0]],
//                     "exitTime": 0.9 (optional: only once the state's normalised time reached it)}]}
// A parameter's type is its default's JSON type (bool, integer, real); a
// condition is [name, op, value] with op ==, !=, <, >, or "name" / "!name"
// for bools; a parameter whose default is the string "trigger" is a trigger.
//
// Rules:
// - The animator advances in its Update on scaled time (or unscaled with
//   `unscaledTime`), so pausing the game pauses it; disabled, it stands still.
// - At most one transition per frame; "Any" transitions are checked first
//   and never re-enter the current state.
// - Being enabled starts it in the default state with the default
//   parameters, except parameters set while it was disabled.
// - State behaviours (StateMachineBehaviour subclasses registered with
//   ZUPI_STATE_BEHAVIOUR) are made per animator and hear OnStateEnter,
//   OnStateUpdate and OnStateExit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/anim/AnimationClip.h"

namespace engine {

class Animator;
struct AnimatorController;

struct AnimatorStateInfo {
  std::string name;
  float length = 0;          // seconds of one play of the state (clip length / speed)
  float normalizedTime = 0;  // plays so far: 0..1 in the first, 2.5 is halfway through the third
  float speed = 1;
  bool loop = true;
  bool IsName(const std::string& n) const { return name == n; }
};

struct AnimatorClipInfo {
  const AnimationClip* clip = nullptr;
  float weight = 1;
};

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}

  using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
  static void Register(const std::string& name, Factory f);
  static std::unique_ptr<StateMachineBehaviour> Create(const std::string& name);
};

class Animator : public Component {
  ZUPI_COMPONENT(Animator)
 public:
  Animator();
  ~Animator() override;

  void SetBool(const std::string& name, bool v);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int v);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float v);
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const;

  // Jumps to a state now (exit and enter behaviours run).
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0);
  bool HasState(int layer, const std::string& stateName) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer = 0) const;
  const AnimationClip* currentClip() const;
  // Advances by `seconds` (Update calls it with the frame time; tests may too).
  void Advance(float seconds);
  // Makes a controller from data under a name, as if it were a file (tests, tools);
  // false and a logged error when the data is wrong.
  static bool DefineController(const std::string& name, const Json& data);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // ---- scene data --------------------------------------------------------------
  std::string controller;
  float speed = 1;
  bool unscaledTime = false;

  static void Fields(FieldList& f);

 private:
  struct Value {
    enum Kind { Bool, Int, Float, Trigger } kind = Bool;
    float number = 0;  // bools and triggers as 0/1
  };
  bool Load();
  void ResetToDefaults();
  void Enter(int stateIndex, float normalizedTime);
  void ExitCurrent();
  bool TryTransitions();
  void SampleCurrent();
  AnimatorStateInfo InfoOf(int stateIndex) const;
  void SetValue(const std::string& name, Value::Kind kind, float v);

  const AnimatorController* ctrl_ = nullptr;
  std::string loadedName_;
  std::map<std::string, Value> values_;
  std::set<std::string> setWhileDisabled_;
  std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours_;  // per state
  int state_ = -1;
  float stateTime_ = 0;  // seconds in the current state (speed applied)
  bool entering_ = false;
};

}  // namespace engine

#define ZUPI_STATE_BEHAVIOUR(Class)                                                              \
  static const bool zupi_state_behaviour_##Class = [] {                                          \
    ::engine::StateMachineBehaviour::Register(#Class, [] { return std::make_unique<Class>(); }); \
    return true;                                                                                 \
  }();
