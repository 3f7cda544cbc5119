// Pcm: a block of 16-bit signed samples, interleaved when stereo. The value
// type that the synthesiser produces and the device layer and WAV writer
// consume; it owns its samples and is freely copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::audio {

struct Pcm {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;

  std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double LengthSeconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

}  // namespace engine::audio
