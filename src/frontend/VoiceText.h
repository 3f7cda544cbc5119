// VoiceText: one line the little hero says, its written form and its clip.
// The clips are WAV files made from the texts when the game is built (in
// the build folder's "voices"), not clips of the assets folder: when they
// were not made (no speech synthesiser at build time) every line reads with
// no clip and the hero stays silent, with one warning in the log.
//
// Scene data: {"Text": "¡Hola!", "audioFile": "voz_saludo_0"}.
// Lifecycle: the voice folder is read once, at the first line read.
#pragma once

#include <string>

#include "platform/Fields.h"
#include "platform/audio/AudioClip.h"

namespace zupi {

struct VoiceText {
  std::string Text;
  engine::AudioClip* audioFile = nullptr;
};

class VoiceLines {
 public:
  // The voice clip of that name, or nullptr when it was not built.
  static engine::AudioClip* Clip(const std::string& name);
  // Where the voice files are looked for, first match wins.
  static std::vector<std::string> Folders();
  // Number of voice files read (0 until the first Clip call).
  static int loadedCount();
};

}  // namespace zupi

namespace engine {
template <>
struct FieldTraits<zupi::VoiceText> {
  static void Read(zupi::VoiceText& v, const Json& j, LoadContext& ctx);
  static Json Write(const zupi::VoiceText& v);
  static void Copy(zupi::VoiceText& d, const zupi::VoiceText& s, const CloneContext&) { d = s; }
};
}  // namespace engine
