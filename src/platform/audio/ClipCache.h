// ClipCache: rendered clips kept on disk, so a start does not wait for the
// synthesiser when nothing changed. A clip is found by its name and a key:
// a hash of its definition's text, the sample rate, whether it is music,
// and the synthesiser's own sources (a change to how sounds are made
// invalidates every clip). Files are written whole under a temporary name
// and then renamed, so processes sharing the folder never read half a file;
// a file that does not check out (size, header, key) reads as a miss.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Pcm.h"

namespace engine::audio {

class ClipCache {
 public:
  // An empty folder turns the cache off: every Load misses, Store does nothing.
  explicit ClipCache(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

  // $XDG_CACHE_HOME/zupi/audio, else $HOME/.cache/zupi/audio; empty if neither is set.
  static std::filesystem::path DefaultFolder();
  static uint64_t KeyOf(std::string_view definitionText, bool isMusic, int sampleRate);

  bool enabled() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }

  std::optional<Pcm> Load(const std::string& name, uint64_t key) const;
  // What Load would give, without the samples (their count in `frames`):
  // checks the file's header and size only.
  std::optional<Pcm> Peek(const std::string& name, uint64_t key, std::size_t& frames) const;
  // Best effort: a folder that cannot be written only means no caching. Of
  // the files of the same clip under other keys, the two newest are kept
  // (another build sharing the folder), older ones removed.
  void Store(const std::string& name, uint64_t key, const Pcm& pcm) const;
  // Store of what Quantise would make of `mix`, quantised a block at a time
  // (a music loop's samples never held twice over); false when not written.
  bool StoreMix(const std::string& name, uint64_t key, const float* mix, std::size_t count, int channels,
                int sampleRate, float peak) const;

  // The file a clip of that name and key lives in; empty for a name that is
  // not a plain file name (letters, digits, '_' and '-').
  std::filesystem::path FileFor(const std::string& name, uint64_t key) const;

 private:
  using SampleWriter = std::function<void(std::ostream&)>;
  bool Write(const std::string& name, uint64_t key, int sampleRate, int channels, std::size_t samples,
             const SampleWriter& writeSamples) const;
  void RemoveOlderRenders(const std::filesystem::path& file, const std::string& name) const;

  std::filesystem::path folder_;
};

}  // namespace engine::audio
