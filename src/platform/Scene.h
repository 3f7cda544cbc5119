// Scenes and templates, loaded from JSON under the assets folder.
//
//   assets/scenes/<Name>.json     {"name": "...", "objects": [ <object>, ... ]}
//   assets/templates/<Name>.json  <object>   (also what "resources" load by name)
//
//   <object> = {
//     "name": "Zupi", "tag": "Player", "layer": 0, "active": true,
//     "position": [x, y(, z)], "rotation": degrees, "scale": [x, y(, z)],
//     "dontDestroyOnLoad": false,
//     "components": [ {"type": "SpriteRenderer", "enabled": true, <field>: <value>, ...} ],
//     "children": [ <object>, ... ]
//   }
// or an instance of a template, with optional overrides:
//   { "template": "Zupi", "name": "Zupi", "position": [0, 0],
//     "fields": {"AcelerometerInput": {"isMenu": true}, "Hat/HatDisplacement": {...}}, "children": [...] }
// (a key "Child/Path/Type" overrides a component of a child of the instance).
//
// Loading is two-phase: every object of the file is built (asleep), then
// references are resolved, then (scenes only) objects wake in file order.
// Anything unknown or unresolved is a LoadError naming file and object, and
// a failed scene load leaves the current scene untouched.
#pragma once

#include <string>
#include <vector>

#include "platform/FieldContext.h"
#include "platform/World.h"

namespace engine {

class Assets {
 public:
  static void SetRoot(const std::string& dir);
  static const std::string& Root();
  static std::string Path(const std::string& relative);

  // The prototype of a template, loaded on first use; nullptr (and an error
  // in the log) when it is missing or broken.
  static GameObject* Template(const std::string& name);
  static bool TemplateExists(const std::string& name);
  static World& Prototypes();
  static void ClearTemplates();
};

// Loads a template by its name (the resources the game asks for by name,
// such as "jumpSmoke").
namespace Resources {
inline GameObject* Load(const std::string& name) { return Assets::Template(name); }
}  // namespace Resources

class SceneManager {
 public:
  // Asks for a load at the end of this frame. A second request in the same
  // frame replaces the first.
  static void LoadScene(const std::string& name);
  static void ReloadActiveScene() { LoadScene(ActiveSceneName()); }
  static const std::string& ActiveSceneName();
  static bool SceneExists(const std::string& name);
  static std::vector<std::string> SceneNames();  // every scene of the assets, sorted
  static const std::vector<std::string>& LoadedHistory();

  // Engine side: performs a requested load; returns true if a scene changed.
  static bool ApplyPendingLoad(World& world);
  static bool LoadNow(World& world, const std::string& name);
  static bool hasPendingLoad();
  static const std::string& pendingScene();
  static void Reset();
};

// Builds objects from JSON into a world (asleep). Used by scenes, templates and tests.
class SceneBuilder {
 public:
  SceneBuilder(World& world, std::string file);
  GameObject* Build(const Json& object, GameObject* parent = nullptr);
  // Resolves every reference; throws LoadError.
  void Finish();
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Scene loads: the objects about to be replaced are no reference targets.
  void ResolveOnlySurvivors() { onlySurvivors_ = true; }

 private:
  GameObject* BuildOne(const Json& j, GameObject* parent);
  void ReadComponent(GameObject* o, const Json& cj);
  void ApplyOverrides(GameObject* o, const Json& fields);
  GameObject* Resolve(const std::string& ref, GameObject* self);

  World& world_;
  LoadContext ctx_;
  std::vector<GameObject*> roots_;
  bool onlySurvivors_ = false;
};

// Builds a scene from JSON text or a value and wakes it (tests).
std::vector<GameObject*> BuildAndWake(World& world, const Json& objects, const std::string& file = "test");

}  // namespace engine
