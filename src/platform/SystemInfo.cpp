/*
 * Answers device questions through the current engine: the identifier comes from its key-value
 * store, and its options decide whether a link goes to SDL or just to the log.
 */
#include "platform/SystemInfo.h"

#include <SDL.h>

#include <random>

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace engine {
namespace {

int g_openUrlCount = 0;

// Not the engine's generator: a forced --seed must not make two
// installations share an identifier.
std::string RandomHex(int characters) {
  static const char* digits = "0123456789abcdef";
  std::random_device device;
  std::string out;
  // One draw gives one digit, 4 random bits, so the 32 characters asked for below carry 128 bits.
  for (int i = 0; i < characters; ++i) out.push_back(digits[device() % 16]);
  return out;
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
  Engine* engine = Engine::Current();
  // Without an engine there is no store, so this text is not kept and another call gives a
  // different one.
  if (!engine) return RandomHex(32);
  KeyValueStore& store = engine->store();
  std::string id = store.GetString(kDeviceIdKey);
  if (id.empty()) {
    id = RandomHex(32);
    store.SetString(kDeviceIdKey, id);
  }
  return id;
}

bool SystemInfo::OpenURL(const std::string& url) {
  // Counted before the outcome is known, so failed and headless requests count too.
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
