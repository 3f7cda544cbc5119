// What differs between the desktop program and the browser page, behind one
// small face. The desktop versions are in platform/desktop/, the browser's in
// platform/web/; the build compiles one of the two.
#pragma once

#include <functional>

namespace engine {
class Engine;
}

namespace engine::host {

// The engine's systems are added and the first scene is about to load: the
// page adds what it reports to the browser and hears from it.
void Started(Engine& engine);
// Runs `frame` until it returns false, then `finished`, whose result is the
// exit code. The browser calls `frame` once per animation frame and so
// returns 0 at once.
int RunLoop(std::function<bool()> frame, std::function<int()> finished);
// False where the host paces the frames itself (the browser's animation frames).
bool PacesFrames();
// A save was committed to the store: the browser writes its files through to
// the storage that outlives the page.
void StoreSaved();
// The sound subsystem was just started: keeps its driver's own error
// printing out of the log.
void QuietSoundDriverErrors();

}  // namespace engine::host
