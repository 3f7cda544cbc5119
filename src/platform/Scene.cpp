/*
 * Turns JSON files into object trees and swaps scenes. Templates are built once into the prototype
 * world and cached, and SceneBuilder clones them into whatever it builds. A builder keeps its
 * objects pending, so callers build all roots of a file, then call Finish to settle deferred
 * references, and wake the roots only after that. LoadScene merely records a request;
 * ApplyPendingLoad hands it to LoadNow, which removes the old scene once the new one stands
 * complete. The template caches and the scene name, request and history are globals shared by all
 * worlds.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/FieldTraits.h"
#include "platform/Fields.h"
#include "platform/Log.h"

namespace engine {
namespace {

std::string g_root = "assets";
// Borrowed pointers: the prototype world owns the objects, so the map has to be emptied whenever
// that world is.
std::map<std::string, GameObject*> g_templates;
// Names that failed once, so a missing or broken template is not read and logged again until
// ClearTemplates.
std::set<std::string> g_badTemplates;
std::string g_activeScene;
std::string g_pendingScene;
bool g_hasPending = false;
std::vector<std::string> g_history;

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  try {
    out = Json::parse(in, nullptr, true, true);  // comments allowed
  } catch (const std::exception& e) {
    error = path + ": " + e.what();
    return false;
  }
  return true;
}

const std::set<std::string>& ObjectKeys() {
  static const std::set<std::string> keys{
      "name",       "tag",      "layer",    "active", "position",          "rotation", "scale",
      "components", "children", "template", "fields", "dontDestroyOnLoad", "comment"};
  return keys;
}

}  // namespace

// ---- Assets --------------------------------------------------------------------

void Assets::SetRoot(const std::string& dir) { g_root = dir; }
const std::string& Assets::Root() { return g_root; }
std::string Assets::Path(const std::string& relative) { return g_root + "/" + relative; }

World& Assets::Prototypes() {
  static World prototypes(true);
  return prototypes;
}

bool Assets::TemplateExists(const std::string& name) {
  return g_templates.count(name) || std::filesystem::exists(Path("templates/" + name + ".json"));
}

GameObject* Assets::Template(const std::string& name) {
  auto it = g_templates.find(name);
  if (it != g_templates.end()) return it->second;
  if (g_badTemplates.count(name)) return nullptr;
  std::string file = Path("templates/" + name + ".json");
  Json j;
  std::string error;
  if (!ReadJsonFile(file, j, error)) {
    Debug::LogError("Template '" + name + "' not found: " + error);
    g_badTemplates.insert(name);
    return nullptr;
  }
  World& w = Prototypes();
  SceneBuilder b(w, file);
  GameObject* root = nullptr;
  try {
    root = b.Build(j);
    g_templates[name] = root;  // before Finish, so templates may refer to each other
    b.Finish();
  } catch (const LoadError& e) {
    Debug::LogError(std::string("Template load failed: ") + e.what());
    // The name leaves the map before DiscardPending frees the object, so the cache keeps no
    // dangling pointer. The root is null when Build itself threw.
    g_templates.erase(name);
    g_badTemplates.insert(name);
    if (root) w.DiscardPending(root);
    return nullptr;
  }
  return root;
}

void Assets::ClearTemplates() {
  g_templates.clear();
  g_badTemplates.clear();
  Prototypes().DestroyEverything();
}

// ---- references ------------------------------------------------------------------

namespace {
// Takes one path part at a time: from Body under Zupi, "../Hat" goes up to Zupi and down to its
// child Hat. A step that finds nothing ends the walk with null; empty parts are skipped.
GameObject* WalkRelative(GameObject* from, const std::string& path) {
  GameObject* cur = from;
  std::stringstream ss(path);
  std::string part;
  while (cur && std::getline(ss, part, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..")
      cur = cur->parent();
    else
      cur = cur->FindChild(part);
  }
  return cur;
}

// "@Zupi/Hat" drops its first character, loads template Zupi and looks up the child path Hat;
// "@Zupi" has no slash and gives the root. The result lives in the prototype world, not in the
// running one.
GameObject* FromTemplate(const std::string& ref) {
  std::string rest = ref.substr(1);
  size_t slash = rest.find('/');
  GameObject* root = Assets::Template(rest.substr(0, slash));
  if (!root || slash == std::string::npos) return root;
  return root->FindChild(rest.substr(slash + 1));
}
}  // namespace

// References made at run time (SetField): the running world.
GameObject* ResolveReference(const std::string& ref, GameObject* self) {
  if (ref.empty()) return nullptr;
  if (ref[0] == '@') return FromTemplate(ref);
  if (ref[0] == '.') return self ? WalkRelative(self, ref) : nullptr;
  World* w = self ? self->world() : World::Current();
  // The added slash makes World::Find match the first name against root objects only, so "Hat"
  // does not find a Hat that has a parent.
  return w ? w->Find(ref[0] == '/' ? ref : "/" + ref) : nullptr;
}

// ---- SceneBuilder ------------------------------------------------------------------

SceneBuilder::SceneBuilder(World& world, std::string file) : world_(world) {
  ctx_.file = std::move(file);
  // The callback holds this, so the builder must stay at the same address while its context is in
  // use.
  ctx_.resolve = [this](const std::string& ref, GameObject* self) { return Resolve(ref, self); };
}

// Tries the roots of this file first, in build order, then objects already in the world, so a
// file's own object hides a survivor of the same name. "/Zupi/Hat" splits into root Zupi and child
// path Hat; a Zupi without a Hat is passed over for the next one.
GameObject* SceneBuilder::Resolve(const std::string& ref, GameObject* self) {
  if (ref.empty()) return nullptr;
  if (ref[0] == '@') return FromTemplate(ref);
  if (ref[0] == '.') return WalkRelative(self, ref);
  std::string path = ref[0] == '/' ? ref.substr(1) : ref;
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  std::string tail = slash == std::string::npos ? "" : path.substr(slash + 1);
  // Searched directly because these roots are still pending, and World::Find skips pending
  // objects.
  for (GameObject* r : roots_)
    if (r->name == first) {
      GameObject* hit = tail.empty() ? r : r->FindChild(tail);
      if (hit) return hit;
    }
  // Objects that survived an earlier load.
  GameObject* hit = world_.Find("/" + path);
  if (hit && onlySurvivors_) {
    // Only the topmost ancestor counts, since DestroyAllExceptSurvivors reads the flag on roots
    // alone and takes their children with them.
    GameObject* root = hit;
    while (root->parent()) root = root->parent();
    if (!root->survivesLoad()) hit = nullptr;
  }
  return hit;
}

GameObject* SceneBuilder::Build(const Json& object, GameObject* parent) {
  GameObject* o = BuildOne(object, parent);
  if (!parent) roots_.push_back(o);
  return o;
}

GameObject* SceneBuilder::BuildOne(const Json& j, GameObject* parent) {
  GameObject* prevSelf = ctx_.self;
  if (!j.is_object()) ctx_.Fail("object expected, got " + j.dump().substr(0, 80));

  GameObject* o = nullptr;
  if (j.contains("template")) {
    std::string t = j["template"].get<std::string>();
    GameObject* proto = Assets::Template(t);
    if (!proto) ctx_.Fail("unknown template \"" + t + "\"");
    o = world_.CloneAsleep(proto, nullptr);
  } else {
    o = world_.CreateObject(j.value("name", std::string("GameObject")));
    // Pending before any component is attached, or OnComponentAttached could wake it while its
    // fields are still unread.
    world_.SetPending(o, true);
  }
  if (j.contains("name")) o->name = j["name"].get<std::string>();
  ctx_.self = o;
  if (parent) o->SetParent(parent, false);
  for (auto& [k, v] : j.items())
    if (!ObjectKeys().count(k)) ctx_.Fail("unknown key \"" + k + "\"");
  if (j.contains("tag")) o->tag = j["tag"].get<std::string>();
  if (j.contains("layer")) o->layer = j["layer"].get<int>();
  Transform& t = o->transform();
  if (j.contains("position")) {
    Vector3 p;
    FieldTraits<Vector3>::Read(p, j["position"], ctx_);
    t.SetLocalPosition(p);
  }
  if (j.contains("rotation")) t.SetLocalRotation(j["rotation"].get<float>());
  if (j.contains("scale")) {
    Vector3 s{1, 1, 1};
    FieldTraits<Vector3>::Read(s, j["scale"], ctx_);
    // With two numbers z is 1 whatever the reader left there: [2, 3] gives (2, 3, 1).
    if (j["scale"].size() == 2) s.z = 1;
    t.SetLocalScale(s);
  }
  if (j.contains("components"))
    for (const Json& cj : j["components"]) ReadComponent(o, cj);
  // Runs after the components, so an override can also reach one listed in this same object, and
  // before the children, so a "Child/Type" key finds only children that came with the template.
  if (j.contains("fields")) ApplyOverrides(o, j["fields"]);
  if (j.contains("children"))
    for (const Json& cj : j["children"]) BuildOne(cj, o);
  if (j.contains("active")) o->activeSelf_ = j["active"].get<bool>();
  if (j.value("dontDestroyOnLoad", false)) o->survivesLoad_ = true;
  ctx_.self = prevSelf;
  return o;
}

void SceneBuilder::ReadComponent(GameObject* o, const Json& cj) {
  if (!cj.is_object() || !cj.contains("type")) ctx_.Fail("component without \"type\"");
  std::string type = cj["type"].get<std::string>();
  const ComponentType* ct = ComponentRegistry::Find(type);
  if (!ct) ctx_.Fail("unknown component \"" + type + "\"");
  Component* c = o->Attach(ct->create());
  for (auto& [k, v] : cj.items()) {
    if (k == "type" || k == "comment") continue;
    if (k == "enabled") {
      // Written straight to the member, so no OnEnable or OnDisable fires; ActivateComponent reads
      // it when the object wakes.
      c->enabled_ = v.get<bool>();
      continue;
    }
    const FieldInfo* f = ct->Field(k);
    if (!f) ctx_.Fail("component " + type + " has no field \"" + k + "\"");
    f->read(*c, v, ctx_);
  }
}

void SceneBuilder::ApplyOverrides(GameObject* o, const Json& fields) {
  for (auto& [key, values] : fields.items()) {
    // "Type" names a component of the instance, "Child/Path/Type" one of a child.
    GameObject* owner = o;
    std::string type = key;
    // The split is at the last slash: "Body/Hat/HatDisplacement" means component HatDisplacement
    // on the child found by "Body/Hat".
    if (size_t slash = key.rfind('/'); slash != std::string::npos) {
      owner = o->FindChild(key.substr(0, slash));
      if (!owner) ctx_.Fail("override for missing child \"" + key.substr(0, slash) + "\"");
      type = key.substr(slash + 1);
    }
    Component* c = owner->GetComponentByName(type);
    if (!c) ctx_.Fail("override for missing component \"" + key + "\"");
    for (auto& [k, v] : values.items()) {
      if (k == "enabled") {
        c->enabled_ = v.get<bool>();
        continue;
      }
      const FieldInfo* f = c->componentType().Field(k);
      if (!f) ctx_.Fail("component " + type + " has no field \"" + k + "\"");
      f->read(*c, v, ctx_);
    }
  }
}

void SceneBuilder::Finish() {
  // Deferred reads may themselves defer (lists of references).
  for (size_t i = 0; i < ctx_.deferred.size(); ++i) {
    // Copied out because running it may append to the vector, and a reallocation would leave a
    // reference dangling.
    auto f = ctx_.deferred[i];
    f();
  }
  ctx_.deferred.clear();
}

std::vector<GameObject*> BuildAndWake(World& world, const Json& objects, const std::string& file) {
  SceneBuilder b(world, file);
  try {
    if (objects.is_array())
      for (const Json& o : objects) b.Build(o);
    else
      b.Build(objects);
    b.Finish();
  } catch (const LoadError&) {
    for (GameObject* r : b.roots()) world.DiscardPending(r);
    throw;
  }
  // Everything is findable before anything wakes.
  for (GameObject* r : b.roots()) world.SetPending(r, false);
  for (GameObject* r : b.roots()) world.Wake(r);
  return b.roots();
}

// ---- SceneManager ------------------------------------------------------------------

void SceneManager::LoadScene(const std::string& name) {
  g_pendingScene = name;
  g_hasPending = true;
}

const std::string& SceneManager::ActiveSceneName() { return g_activeScene; }
bool SceneManager::hasPendingLoad() { return g_hasPending; }
const std::string& SceneManager::pendingScene() { return g_pendingScene; }
const std::vector<std::string>& SceneManager::LoadedHistory() { return g_history; }

bool SceneManager::SceneExists(const std::string& name) {
  return std::filesystem::exists(Assets::Path("scenes/" + name + ".json"));
}

void SceneManager::Reset() {
  g_activeScene.clear();
  g_pendingScene.clear();
  g_hasPending = false;
  g_history.clear();
}

bool SceneManager::ApplyPendingLoad(World& world) {
  if (!g_hasPending) return false;
  // Cleared before the load, so a scene that fails to load is tried once and not again at each
  // call.
  g_hasPending = false;
  return LoadNow(world, g_pendingScene);
}

std::vector<std::string> SceneManager::SceneNames() {
  std::vector<std::string> names;
  // With an error code the iterator does not throw on a missing folder but starts at its end,
  // which gives an empty list.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Assets::Path("scenes"), ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool SceneManager::LoadNow(World& world, const std::string& name) {
  std::string file = Assets::Path("scenes/" + name + ".json");
  Json j;
  std::string error;
  if (!SceneExists(name)) {
    std::string known;
    for (const std::string& n : SceneNames()) known += (known.empty() ? "" : ", ") + n;
    Debug::LogError("Scene '" + name + "' couldn't be loaded: there is no scene of that name (the scenes are: " +
                    (known.empty() ? "none, in " + Assets::Path("scenes") : known) + "). Staying in '" + g_activeScene +
                    "'.");
    return false;
  }
  if (!ReadJsonFile(file, j, error)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded: " + error + ". Staying in '" + g_activeScene + "'.");
    return false;
  }
  SceneBuilder b(world, file);
  // The old scene still stands while the new one is built, so without this a reference could bind
  // to an object about to be deleted.
  b.ResolveOnlySurvivors();
  try {
    if (!j.contains("objects") || !j["objects"].is_array()) throw LoadError(file + ": no \"objects\" list");
    for (const Json& o : j["objects"]) b.Build(o);
    b.Finish();
  } catch (const std::exception& e) {
    for (GameObject* r : b.roots()) world.DiscardPending(r);
    Debug::LogError(std::string("Scene '") + name + "' couldn't be loaded: " + e.what() + ". Staying in '" +
                    g_activeScene + "'.");
    return false;
  }
  // The new roots are pending, which keeps them out of this sweep. The active name changes only
  // afterwards, so OnDestroy callbacks still read the old one.
  world.DestroyAllExceptSurvivors();
  g_activeScene = name;
  g_history.push_back(name);
  // Done for all roots before the first Wake; otherwise an Awake in the first root could not find
  // the later ones, which would still be pending.
  for (GameObject* r : b.roots()) world.SetPending(r, false);
  for (GameObject* r : b.roots()) world.Wake(r);
  return true;
}

}  // namespace engine
