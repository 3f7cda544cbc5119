// The browser page as the game's host: frames come from the browser's
// animation frames, the store's folder is kept in the browser's storage,
// and the page hears the scene's name and can ask for the run's summary.
#include "platform/Host.h"

#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/EngineSystem.h"
#include "platform/input/Input.h"

namespace engine::host {
namespace {

// Brings in the runtime's functions SDL's audio script calls (library.js).
extern "C" void zupi_page_runtime();

// The page's functions (page.js) that the game calls.
EM_JS(void, PageSceneLoaded, (const char* name), { Module.zupiSceneLoaded(UTF8ToString(name)); });
EM_JS(void, PageStoreSaved, (), { Module.zupiStoreSaved(); });

// Tells the page each scene the game loads (the canvas's data-zupi-scene).
class PageReport : public EngineSystem {
 public:
  void SceneLoaded(const std::string& name) override { PageSceneLoaded(name.c_str()); }
};

struct Loop {
  std::function<bool()> frame;
  std::function<int()> finished;
};

void Tick(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  loop->finished();
  delete loop;
}

void PushKey(SDL_EventType type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
}

}  // namespace

void Started(Engine& engine) {
  zupi_page_runtime();
  engine.AddSystem<PageReport>();
}

int RunLoop(std::function<bool()> frame, std::function<int()> finished) {
  // 0 frames a second: the browser's animation frames, paced to the display.
  emscripten_set_main_loop_arg(Tick, new Loop{std::move(frame), std::move(finished)}, 0, 0);
  return 0;
}

bool PacesFrames() { return false; }

void StoreSaved() { PageStoreSaved(); }

// The browser's audio prints nothing of its own.
void QuietSoundDriverErrors() {}

}  // namespace engine::host

// What the page calls.
extern "C" {

// The summary the desktop's --summary writes, of the game running now. The
// text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zupi_summary() {
  static std::string text;
  text = engine::RunningSummary();
  return text.c_str();
}

// The device's tilt, left-right, in degrees (the orientation events' gamma).
EMSCRIPTEN_KEEPALIVE void zupi_tilt(double degrees) {
  engine::Input::SetDeviceAcceleration(static_cast<float>(std::sin(degrees * M_PI / 180.0)));
}

// The browser's back gesture: the game's back key.
EMSCRIPTEN_KEEPALIVE void zupi_back() {
  engine::host::PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  engine::host::PushKey(SDL_KEYUP, SDLK_ESCAPE);
}
}
