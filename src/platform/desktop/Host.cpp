#include "platform/Host.h"

#include <dlfcn.h>

namespace engine::host {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void Started(Engine&) {}

int RunLoop(std::function<bool()> frame, std::function<int()> finished) {
  while (frame()) {
  }
  return finished();
}

bool PacesFrames() { return true; }

// The store's file is the saved state itself.
void StoreSaved() {}

// SDL loads the ALSA library itself, whose error handler prints every step of
// a failed device probe to stderr: eight lines before our own one warning on
// a machine with no sound card. Once SDL has loaded it, its messages are
// dropped; the open's outcome still reaches us through SDL.
void QuietSoundDriverErrors() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
  dlclose(alsa);  // SDL's own handle keeps the library loaded
}

}  // namespace engine::host
