// ClipData: one rendered sound (samples, name, whether it is a music loop).
// Immutable once made and shared by everything that plays it; the audio
// device keeps its own converted copy per clip and drops it when the clip
// is destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/Pcm.h"

namespace engine::audio {

class ClipData {
 public:
  ClipData(std::string name, Pcm pcm, bool isMusic = false);
  ~ClipData();
  ClipData(const ClipData&) = delete;
  ClipData& operator=(const ClipData&) = delete;

  const std::string& name() const { return name_; }
  const Pcm& pcm() const { return pcm_; }
  bool isMusic() const { return isMusic_; }
  double LengthSeconds() const { return pcm_.LengthSeconds(); }
  // Unique for the life of the process, never reused.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  Pcm pcm_;
  bool isMusic_;
  uint64_t id_;
};

}  // namespace engine::audio
