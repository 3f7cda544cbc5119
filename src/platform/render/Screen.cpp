/*
 * Takes the screen size from the current renderer if it is ok, else from stored values, and turns
 * sleep timeout changes into SDL screen saver calls.
 */
#include "platform/render/Screen.h"

#include <SDL.h>

#include "platform/render/Renderer.h"

namespace engine {
namespace {
int g_testW = 540, g_testH = 960;
int g_sleepTimeout = SleepTimeout::SystemSetting;
}  // namespace

int Screen::width() {
  Renderer* r = Renderer::Current();
  return r && r->ok() ? r->screenWidth() : g_testW;
}

int Screen::height() {
  Renderer* r = Renderer::Current();
  return r && r->ok() ? r->screenHeight() : g_testH;
}

int Screen::sleepTimeout() { return g_sleepTimeout; }

void Screen::SetSleepTimeout(int value) {
  if (value == g_sleepTimeout) return;
  g_sleepTimeout = value;
  // The value is already stored, so sleepTimeout() reports it even while SDL video is not running.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (value == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void Screen::SetSizeForTests(int w, int h) {
  g_testW = w;
  g_testH = h;
}

}  // namespace engine
