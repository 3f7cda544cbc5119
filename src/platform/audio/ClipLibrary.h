// ClipLibrary: every sound of the game, read from the definitions under
// assets/audio/ (sfx/*.json effects, music/*.json loops; a clip is named
// after its file) and rendered once, in parallel, or read back from a
// ClipCache where an earlier run rendered the same definition. Built by Load
// and read-only afterwards, so it may be shared freely between threads.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/ClipData.h"

namespace engine::audio {

struct ClipLoadOptions {
  int sampleRate = 44100;
  unsigned threads = 0;            // 0: one per hardware thread
  std::filesystem::path cacheDir;  // rendered clips kept here (see ClipCache); empty: none
};

class ClipLibrary {
 public:
  // A definition that cannot be read or rendered is left out and described
  // in Errors(); the others still load.
  static ClipLibrary Load(const std::filesystem::path& audioDir, const ClipLoadOptions& options = {});

  std::shared_ptr<const ClipData> Find(std::string_view name) const;
  const std::vector<std::shared_ptr<const ClipData>>& Clips() const { return clips_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  double RenderSeconds() const { return renderSeconds_; }
  // How many clips came from the cache rather than the synthesiser.
  std::size_t CachedCount() const { return cached_; }

 private:
  std::vector<std::shared_ptr<const ClipData>> clips_;  // sorted by name
  std::vector<std::string> errors_;
  double renderSeconds_ = 0.0;
  std::size_t cached_ = 0;
};

// Renders one definition file (an effect, or a music loop when isMusic).
// Throws DefinitionError on malformed data and std::runtime_error when the
// file cannot be read.
std::shared_ptr<const ClipData> RenderDefinitionFile(const std::filesystem::path& file, bool isMusic, int sampleRate);

}  // namespace engine::audio
