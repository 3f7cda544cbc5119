/*
 * Renders all clips and writes them as WAV files, carrying on past single failures and reporting
 * them through the exit code.
 */
#include "platform/audio/ExportAudio.h"

#include <cstdio>
#include <filesystem>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Wav.h"

namespace engine::audio {

int ExportAllClips(const std::string& assetsDir, const std::string& outDir) {
  // With default options there is no cache folder, so every clip is synthesised anew and the time
  // printed at the end is real rendering time.
  const ClipLibrary library = ClipLibrary::Load(std::filesystem::path(assetsDir) / "audio");
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  // A folder that already exists is not an error here.
  if (ec) {
    std::fprintf(stderr, "export-audio: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  // A definition that failed to load makes the result 1 even if every remaining clip is written.
  bool ok = library.Errors().empty();
  for (const std::string& error : library.Errors()) std::fprintf(stderr, "export-audio: %s\n", error.c_str());
  for (const auto& clip : library.Clips()) {
    const std::string path = (std::filesystem::path(outDir) / (clip->name() + ".wav")).string();
    if (!WriteWavFile(path, clip->pcm())) {
      std::fprintf(stderr, "export-audio: cannot write %s\n", path.c_str());
      ok = false;
      continue;
    }
    std::printf("%-22s %6.2f s %s\n", clip->name().c_str(), clip->LengthSeconds(), clip->isMusic() ? "(loop)" : "");
  }
  std::printf("%zu clips rendered in %.0f ms\n", library.Clips().size(), library.RenderSeconds() * 1000.0);
  return ok ? 0 : 1;
}

}  // namespace engine::audio
