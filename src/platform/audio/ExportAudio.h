// ExportAudio: `zupi --export-audio DIR` — renders every sound definition
// under <assetsDir>/audio and writes each as DIR/<name>.wav so the sounds can
// be listened to outside the game. One call, no state.
#pragma once

#include <string>

namespace engine::audio {

// Returns 0 when every clip was written; otherwise 1, after printing the
// definitions that failed to stderr (the good ones are still written).
int ExportAllClips(const std::string& assetsDir, const std::string& outDir);

}  // namespace engine::audio
