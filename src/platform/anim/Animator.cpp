/*
 * Runs state machines described in JSON. ParseController turns the data into an AnimatorController
 * held in a shared cache, and each Animator keeps a plain pointer to it plus its own parameter
 * values, behaviours, current state and time. Update advances the time, tries the transitions and,
 * if none is taken, samples the current clip on the object. State changes go through Enter, which
 * runs the exit behaviours, poses the object and runs the enter behaviours. Load must have
 * succeeded before Enter, which uses ctrl_ and behaviours_ unchecked.
 */
#include "platform/anim/Animator.h"

#include <cmath>
#include <fstream>

#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace engine {

ZUPI_REGISTER(Animator)

void Animator::Fields(FieldList& f) {
  f("controller", &Animator::controller)("speed", &Animator::speed)("unscaledTime", &Animator::unscaledTime);
}

// ---- controllers as data -----------------------------------------------------------

struct AnimatorController {
  struct State {
    std::string name;
    const AnimationClip* clip = nullptr;
    float speed = 1;
    std::vector<std::string> behaviours;
  };
  struct Condition {
    std::string parameter;
    std::string op;  // ==, !=, <, >, trigger
    float value = 0;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<Condition> conditions;
    float exitTime = -1;  // < 0: none
  };
  std::string name;
  // The kind numbers follow the order of Animator::Value::Kind, 0 for Bool to 3 for Trigger,
  // because ResetToDefaults casts them; change both together.
  std::map<std::string, std::pair<int, float>> parameters;  // kind, default
  std::vector<State> states;
  std::vector<Transition> transitions;
  int defaultState = 0;

  // The first match wins, so a later state with the same name cannot be reached by name.
  int IndexOf(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i].name == n) return static_cast<int>(i);
    return -1;
  }
  static const AnimatorController* Load(const std::string& name);
  static std::map<std::string, std::unique_ptr<AnimatorController>>& Cache() {
    static std::map<std::string, std::unique_ptr<AnimatorController>> cache;
    return cache;
  }
};

namespace {

// A function-local static is built on first use, so ZUPI_STATE_BEHAVIOUR can register from static
// initialisers in any order.
std::map<std::string, StateMachineBehaviour::Factory>& Behaviours() {
  static std::map<std::string, StateMachineBehaviour::Factory> m;
  return m;
}

// Stops at the first error with err set and c partly filled; both callers then discard c.
// Parameters and states are read before the transitions, which look up both.
bool ParseController(const Json& j, AnimatorController& c, std::string& err) {
  const Json params = j.value("parameters", Json::object());
  const Json states = j.value("states", Json::array());
  const Json transitions = j.value("transitions", Json::array());
  for (auto& [k, v] : params.items()) {
    if (v.is_boolean())
      c.parameters[k] = {0, v.get<bool>() ? 1.f : 0.f};
    else if (v.is_number_integer())
      c.parameters[k] = {1, v.get<float>()};
    else if (v.is_number())
      c.parameters[k] = {2, v.get<float>()};
    else if (v == "trigger")
      c.parameters[k] = {3, 0.f};
    else
      return err = "parameter " + k + " has no usable default", false;
  }
  for (const Json& s : states) {
    AnimatorController::State st;
    st.name = s.value("name", "");
    st.speed = s.value("speed", 1.f);
    if (s.contains("clip") && !s["clip"].is_null()) {
      st.clip = AnimationClip::Find(s["clip"].get<std::string>());
      if (!st.clip) return err = "state " + st.name + ": unknown clip " + s["clip"].dump(), false;
    }
    const Json behaviours = s.value("behaviours", Json::array());
    for (const Json& b : behaviours) {
      // Checked here so that a misspelt behaviour fails the load; a behaviour must therefore be
      // registered before a controller naming it is parsed.
      if (!Behaviours().count(b.get<std::string>()))
        return err = "state " + st.name + ": unknown behaviour " + b.dump(), false;
      st.behaviours.push_back(b.get<std::string>());
    }
    c.states.push_back(std::move(st));
  }
  if (c.states.empty()) return err = "no states", false;
  std::string def = j.value("defaultState", c.states.front().name);
  c.defaultState = c.IndexOf(def);
  if (c.defaultState < 0) return err = "unknown default state " + def, false;
  for (const Json& t : transitions) {
    AnimatorController::Transition tr;
    std::string from = t.value("from", "Any"), to = t.value("to", "");
    // "Any" becomes -1, the same value IndexOf gives for a missing state, so the check below has
    // to test the text as well.
    tr.from = from == "Any" ? -1 : c.IndexOf(from);
    tr.to = c.IndexOf(to);
    if ((from != "Any" && tr.from < 0) || tr.to < 0)
      return err = "transition " + from + " -> " + to + ": unknown state", false;
    if (t.contains("exitTime") && t["exitTime"].is_number()) tr.exitTime = t["exitTime"].get<float>();
    const Json conditions = t.value("conditions", Json::array());
    for (const Json& cj : conditions) {
      AnimatorController::Condition cond;
      // "isMoving" becomes isMoving == 1 and "!isMoving" becomes isMoving == 0.
      if (cj.is_string()) {
        std::string n = cj.get<std::string>();
        bool neg = !n.empty() && n[0] == '!';
        cond.parameter = neg ? n.substr(1) : n;
        cond.op = "==";
        cond.value = neg ? 0.f : 1.f;
      } else if (cj.is_array() && cj.size() == 3) {
        cond.parameter = cj[0].get<std::string>();
        cond.op = cj[1].get<std::string>();
        cond.value = cj[2].is_boolean() ? (cj[2].get<bool>() ? 1.f : 0.f) : cj[2].get<float>();
      } else {
        return err = "condition " + cj.dump() + " is not [name, op, value] or \"name\"", false;
      }
      auto p = c.parameters.find(cond.parameter);
      if (p == c.parameters.end()) return err = "condition on unknown parameter " + cond.parameter, false;
      // The parameter's kind decides here: for a trigger the written operator and value are
      // dropped, and only whether it is set counts.
      if (p->second.first == 3) cond.op = "trigger";
      if (cond.op != "==" && cond.op != "!=" && cond.op != "<" && cond.op != ">" && cond.op != "trigger")
        return err = "unknown operator " + cond.op, false;
      tr.conditions.push_back(cond);
    }
    c.transitions.push_back(std::move(tr));
  }
  return true;
}

}  // namespace

const AnimatorController* AnimatorController::Load(const std::string& name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  std::string path = Assets::Path("anim/" + name + ".json");
  std::ifstream in(path);
  std::string err;
  auto c = std::make_unique<AnimatorController>();
  c->name = name;
  if (!in) {
    err = "no file " + path;
  } else {
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object())
      err = "bad JSON in " + path;
    else
      ParseController(j, *c, err);
  }
  if (!err.empty()) {
    Log::Write(LogLevel::Error, "animator controller " + name + ": " + err);
    // The failure is cached too, so other animators naming this controller neither read the file
    // nor log again.
    cache[name] = nullptr;
    return nullptr;
  }
  return (cache[name] = std::move(c)).get();
}

bool Animator::DefineController(const std::string& name, const Json& data) {
  auto c = std::make_unique<AnimatorController>();
  c->name = name;
  std::string err;
  if (!ParseController(data, *c, err)) {
    Log::Write(LogLevel::Error, "animator controller " + name + ": " + err);
    return false;
  }
  AnimatorController::Cache()[name] = std::move(c);
  return true;
}

void StateMachineBehaviour::Register(const std::string& name, Factory f) { Behaviours()[name] = std::move(f); }

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const std::string& name) {
  auto it = Behaviours().find(name);
  return it == Behaviours().end() ? nullptr : it->second();
}

// ---- the animator ---------------------------------------------------------------------

Animator::Animator() = default;
Animator::~Animator() = default;

// Rebuilds only when the name changed or nothing is loaded. behaviours_ gets one list per state in
// the order of ctrl_->states, so state_ indexes both; state_ goes back to -1 because an old index
// means nothing in a new controller.
bool Animator::Load() {
  if (ctrl_ && loadedName_ == controller) return true;
  ctrl_ = controller.empty() ? nullptr : AnimatorController::Load(controller);
  loadedName_ = controller;
  behaviours_.clear();
  state_ = -1;
  if (!ctrl_) return false;
  for (const auto& st : ctrl_->states) {
    behaviours_.emplace_back();
    for (const auto& b : st.behaviours) behaviours_.back().push_back(StateMachineBehaviour::Create(b));
  }
  return true;
}

// Needs a loaded ctrl_. Values set while disabled are put aside, the defaults written, and the
// kept values laid over them: SetBool("isMoving", true) on a disabled animator survives a default
// of false.
void Animator::ResetToDefaults() {
  std::map<std::string, Value> kept;
  for (const auto& n : setWhileDisabled_)
    if (auto it = values_.find(n); it != values_.end()) kept[n] = it->second;
  values_.clear();
  for (const auto& [n, p] : ctrl_->parameters) values_[n] = Value{static_cast<Value::Kind>(p.first), p.second};
  for (auto& [n, v] : kept) values_[n] = v;
  setWhileDisabled_.clear();
}

void Animator::OnEnable() {
  if (!Load()) return;
  ResetToDefaults();
  // With no current state Enter skips the exit behaviours, so enabling again restarts without an
  // OnStateExit.
  state_ = -1;
  Enter(ctrl_->defaultState, 0);
}

// The state is left as it stood, with no OnStateExit; the next OnEnable starts over.
void Animator::OnDisable() {}

// All kinds share one float, and an existing entry keeps its kind whichever setter is used. Before
// a controller is loaded any name is accepted, so values can be set ahead of the first enable.
void Animator::SetValue(const std::string& name, Value::Kind kind, float v) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    if (ctrl_ && !ctrl_->parameters.count(name)) return;  // unknown parameters are ignored
    it = values_.emplace(name, Value{kind, v}).first;
  }
  it->second.number = v;
  if (!isActiveAndEnabled()) setWhileDisabled_.insert(name);
}

void Animator::SetBool(const std::string& n, bool v) { SetValue(n, Value::Bool, v ? 1.f : 0.f); }
bool Animator::GetBool(const std::string& n) const {
  auto it = values_.find(n);
  return it != values_.end() && it->second.number != 0;
}
void Animator::SetInteger(const std::string& n, int v) { SetValue(n, Value::Int, static_cast<float>(v)); }
int Animator::GetInteger(const std::string& n) const {
  auto it = values_.find(n);
  return it == values_.end() ? 0 : static_cast<int>(it->second.number);
}
void Animator::SetFloat(const std::string& n, float v) { SetValue(n, Value::Float, v); }
float Animator::GetFloat(const std::string& n) const {
  auto it = values_.find(n);
  return it == values_.end() ? 0.f : it->second.number;
}
void Animator::SetTrigger(const std::string& n) { SetValue(n, Value::Trigger, 1.f); }
void Animator::ResetTrigger(const std::string& n) { SetValue(n, Value::Trigger, 0.f); }
bool Animator::HasParameter(const std::string& n) const { return ctrl_ && ctrl_->parameters.count(n); }

bool Animator::HasState(int, const std::string& n) const { return ctrl_ && ctrl_->IndexOf(n) >= 0; }

// stateTime_ belongs to the current state, so normalizedTime is meaningful only for that index. It
// already includes the speed, hence the division by the bare clip length: a 0.8 s clip at speed 2
// has length 0.4, and after 0.4 s stateTime_ is 0.8 and normalizedTime 1.
AnimatorStateInfo Animator::InfoOf(int i) const {
  AnimatorStateInfo info;
  if (!ctrl_ || i < 0) return info;
  const auto& st = ctrl_->states[static_cast<size_t>(i)];
  float clipLen = st.clip ? st.clip->length() : 0;
  float sp = std::fabs(st.speed * speed);
  info.name = st.name;
  info.speed = st.speed;
  info.loop = st.clip ? st.clip->isLooping() : false;
  // At speed 0 the plain clip length is reported, which avoids a division by zero.
  info.length = sp > 0 ? clipLen / sp : clipLen;
  info.normalizedTime = clipLen > 0 ? stateTime_ / clipLen : 0;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const { return InfoOf(state_); }

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int) const {
  const AnimationClip* c = currentClip();
  if (!c) return {};
  return {AnimatorClipInfo{c, 1}};
}

const AnimationClip* Animator::currentClip() const {
  return ctrl_ && state_ >= 0 ? ctrl_->states[static_cast<size_t>(state_)].clip : nullptr;
}

void Animator::ExitCurrent() {
  if (state_ < 0) return;
  AnimatorStateInfo info = InfoOf(state_);
  for (auto& b : behaviours_[static_cast<size_t>(state_)])
    if (b) b->OnStateExit(*this, info, 0);
}

// Exit behaviours run first, while state_ and stateTime_ still describe the old state. The new
// clip is sampled before the enter behaviours, so they find the object already in its starting
// pose.
void Animator::Enter(int i, float normalizedTime) {
  ExitCurrent();
  state_ = i;
  const auto& st = ctrl_->states[static_cast<size_t>(i)];
  stateTime_ = st.clip ? normalizedTime * st.clip->length() : 0;
  SampleCurrent();
  AnimatorStateInfo info = InfoOf(i);
  // A behaviour may destroy this animator, and the list being walked is a member of it, so self is
  // tested after each call.
  Ref<Animator> self(this);
  for (auto& b : behaviours_[static_cast<size_t>(i)]) {
    if (b) b->OnStateEnter(*this, info, 0);
    if (!self) return;
  }
}

void Animator::Play(const std::string& name, int, float normalizedTime) {
  if (!Load()) return;
  int i = ctrl_->IndexOf(name);
  if (i < 0) {
    Log::Write(LogLevel::Warning, "Animator.Play: no state " + name + " in " + controller);
    return;
  }
  Enter(i, normalizedTime);
}

// Takes the first transition that holds, in data order: pass 0 tries those from any state, pass 1
// those from the current one. All conditions of a transition must hold.
bool Animator::TryTransitions() {
  auto holds = [this](const AnimatorController::Condition& c) {
    float v = GetFloat(c.parameter);
    if (c.op == "trigger") return v != 0;
    if (c.op == "==") return v == c.value;
    if (c.op == "!=") return v != c.value;
    if (c.op == "<") return v < c.value;
    // ParseController lets no other operator through, so this is ">".
    return v > c.value;
  };
  float nt = InfoOf(state_).normalizedTime;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : ctrl_->transitions) {
      bool any = t.from < 0;
      if ((pass == 0) != any) continue;
      if (!any && t.from != state_) continue;
      if (any && t.to == state_) continue;
      // exitTime counts plays, not seconds: 0.9 on a 0.5 s clip opens at a stateTime_ of 0.45. A
      // state without a clip stays at 0 and never reaches a positive exitTime.
      if (t.exitTime >= 0 && nt < t.exitTime) continue;
      // Nothing would hold back a transition with neither a condition nor an exit time, so it is
      // never taken.
      if (t.conditions.empty() && t.exitTime < 0) continue;
      bool ok = true;
      for (const auto& c : t.conditions) ok = ok && holds(c);
      if (!ok) continue;
      // Only the transition taken uses up its triggers, and it does so before Enter so that
      // behaviours find them cleared. A trigger that no transition used stays set.
      for (const auto& c : t.conditions)
        if (c.op == "trigger") values_[c.parameter].number = 0;
      Enter(t.to, 0);
      return true;
    }
  }
  return false;
}

void Animator::SampleCurrent() {
  if (const AnimationClip* c = currentClip()) c->Sample(*gameObject(), stateTime_);
}

void Animator::Advance(float seconds) {
  if (!ctrl_ || state_ < 0) return;
  const auto& st = ctrl_->states[static_cast<size_t>(state_)];
  stateTime_ += seconds * st.speed * speed;
  Ref<Animator> self(this);
  // Enter has already sampled the new state and run its behaviours, one of which may have
  // destroyed this animator, so no member is touched afterwards. OnStateUpdate starts with the
  // next call.
  if (TryTransitions()) return;
  SampleCurrent();
  AnimatorStateInfo info = InfoOf(state_);
  for (auto& b : behaviours_[static_cast<size_t>(state_)]) {
    if (b) b->OnStateUpdate(*this, info, 0);
    if (!self) return;
  }
}

void Animator::Update() {
  // Picks up a controller name changed at run time. Load stores the name even on failure, so a bad
  // one is not retried every frame.
  if (controller != loadedName_) OnEnable();
  Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
