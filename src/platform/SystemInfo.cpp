/*
 * Serves the device identifier and opens links. Both identifier getters go through Settle, which
 * obtains an outcome once per data folder and caches it under a mutex, so the text and the kept
 * flag belong together. SetDeviceIdentifier writes the file first and updates the store and the
 * cache only if that worked.
 */
#include "platform/SystemInfo.h"

#include <SDL.h>

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/DeviceIdFile.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace engine {
namespace {

int g_openUrlCount = 0;

// What this process settled on for a data folder, so a folder that cannot
// be written logs once and keeps one identifier for the whole session.
struct Settled {
  std::string folder;
  DeviceIdFile::Outcome outcome;
};
std::mutex g_settledMutex;
std::optional<Settled> g_settled;

std::string FolderOf(Engine& engine) { return std::filesystem::path(engine.store().path()).parent_path().string(); }

DeviceIdFile::Outcome Settle() {
  Engine* engine = Engine::Current();
  // Without an engine there is no folder to key the cache on, so nothing is cached and two such
  // calls need not agree.
  if (!engine) return {DeviceIdFile::NewId(), false};
  const std::string folder = FolderOf(*engine);
  std::lock_guard lock(g_settledMutex);
  if (!g_settled || g_settled->folder != folder) {
    auto log = [](const std::string& message) { Debug::LogError(message); };
    g_settled = Settled{folder, DeviceIdFile::Obtain(folder, &engine->store(), log)};
  }
  return g_settled->outcome;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() { return Settle().id; }

bool SystemInfo::deviceIdentifierKept() { return Settle().kept; }

bool SystemInfo::SetDeviceIdentifier(const std::string& id) {
  Engine* engine = Engine::Current();
  if (!engine) return false;
  const std::string folder = FolderOf(*engine);
  std::string why;
  if (!DeviceIdFile::Replace(folder, id, why)) {
    Debug::LogError("Device id: cannot write it in " + folder + " (" + why + ")");
    return false;
  }
  engine->store().SetString(kDeviceIdKey, id);
  // Without this update the getters would go on returning the outcome cached earlier for this
  // folder.
  std::lock_guard lock(g_settledMutex);
  g_settled = Settled{folder, {id, true}};
  return true;
}

bool SystemInfo::OpenURL(const std::string& url) {
  // Counted before anything can fail, so headless and failed requests are included.
  ++g_openUrlCount;
  Engine* engine = Engine::Current();
  if (engine && engine->options().headless) {
    Debug::Log("OpenURL (headless, not opened): " + url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Debug::LogError("OpenURL failed for " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

int SystemInfo::openUrlCount() { return g_openUrlCount; }

}  // namespace engine
