// ClipData: one rendered sound (samples, name, whether it is a music loop).
// Immutable once made and shared by everything that plays it; the audio
// device keeps its own converted copy per clip and drops it when the clip
// is destroyed.
//
// A music loop (megabytes each) may instead be kept on disk, in the clip
// cache file it was read from or written to: then only its figures are in
// memory, Samples() reads it for the one caller that needs it (the device,
// converting it once) and pcm() reads it and keeps it, for tools and tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/audio/Pcm.h"

namespace engine::audio {

class ClipData {
 public:
  ClipData(std::string name, Pcm pcm, bool isMusic = false);
  // A clip whose samples stay on disk: `read` gives them (nullopt on failure:
  // the clip then plays as silence of its length), `shape` holds the rate,
  // the channels and the length with no samples.
  using Reader = std::function<std::optional<Pcm>()>;
  ClipData(std::string name, const Pcm& shape, std::size_t frames, Reader read, bool isMusic);
  ~ClipData();
  ClipData(const ClipData&) = delete;
  ClipData& operator=(const ClipData&) = delete;

  const std::string& name() const { return name_; }
  // The samples, read from disk on first call for a clip kept there (and
  // kept in memory from then on).
  const Pcm& pcm() const;
  // The samples without keeping them: shared for a clip in memory, a fresh
  // read for one kept on disk (empty samples if it cannot be read).
  std::shared_ptr<const Pcm> Samples() const;
  bool keptOnDisk() const { return static_cast<bool>(read_); }
  bool isMusic() const { return isMusic_; }
  int sampleRate() const { return pcm_.sampleRate; }
  int channels() const { return pcm_.channels; }
  double LengthSeconds() const { return pcm_.sampleRate > 0 ? static_cast<double>(frames_) / pcm_.sampleRate : 0.0; }
  // Unique for the life of the process, never reused.
  uint64_t id() const { return id_; }

 private:
  Pcm ReadOrSilence() const;

  std::string name_;
  mutable Pcm pcm_;
  std::size_t frames_;
  Reader read_;
  mutable std::once_flag loaded_;
  mutable std::atomic<bool> resident_{false};
  bool isMusic_;
  uint64_t id_;
};

}  // namespace engine::audio
