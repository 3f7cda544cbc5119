#include "platform/App.h"

#include <cstdio>

#include "platform/Engine.h"
#include "platform/KeyValueStore.h"

namespace engine {

int RunApp(const CommandLine& cl) {
  if (cl.dumpStore) {
    KeyValueStore store(cl.dataDir.empty() ? KeyValueStore::DefaultFolder() : cl.dataDir);
    std::printf("%s\n", store.DumpJson().c_str());
    return 0;
  }
  EngineOptions opt;
  opt.assetsDir = cl.assetsDir;
  opt.dataDir = cl.dataDir;
  opt.headless = cl.headless;
  opt.seed = cl.seed;
  opt.logFile = cl.logFile;
  Engine engine(opt);
  if (!engine.LoadSceneNow(cl.scene)) return 1;
  const float dt = 1.f / 60.f;
  while (!engine.quitRequested()) {
    engine.Frame(dt);
    if (cl.seconds && Time::timeAsDouble() >= *cl.seconds) break;
  }
  return 0;
}

}  // namespace engine
