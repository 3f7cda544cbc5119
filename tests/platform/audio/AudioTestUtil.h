// Helpers shared by the audio tests: render definitions written inline as
// JSON and measure the result (levels, seams, zero crossings).
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/Effect.h"
#include "platform/audio/Music.h"

namespace audiotest {

inline constexpr int kRate = 44100;

inline engine::audio::Pcm Effect(const std::string& json) {
  return engine::audio::RenderEffect(engine::audio::ParseEffect(nlohmann::json::parse(json), "test"), kRate);
}

inline engine::audio::Pcm Music(const std::string& json) {
  return engine::audio::RenderMusic(engine::audio::ParseMusic(nlohmann::json::parse(json), "test"), kRate);
}

inline int Peak(const engine::audio::Pcm& pcm) {
  int peak = 0;
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Largest sample-to-sample change, per channel, over frames [from, to).
inline int MaxStep(const engine::audio::Pcm& pcm, std::size_t from, std::size_t to) {
  int step = 0;
  for (std::size_t f = std::max<std::size_t>(from, 1); f < to; ++f)
    for (int c = 0; c < pcm.channels; ++c)
      step = std::max(step, std::abs(pcm.samples[f * pcm.channels + c] - pcm.samples[(f - 1) * pcm.channels + c]));
  return step;
}

// Change from the last frame back to the first, as a looping player hears it.
inline int SeamStep(const engine::audio::Pcm& pcm) {
  const std::size_t last = pcm.Frames() - 1;
  int step = 0;
  for (int c = 0; c < pcm.channels; ++c)
    step = std::max(step, std::abs(pcm.samples[c] - pcm.samples[last * pcm.channels + c]));
  return step;
}

// A seam is clean when it is no bigger a step than the signal makes anyway
// just before and after it.
inline bool SeamIsSmooth(const engine::audio::Pcm& pcm) {
  const std::size_t window = 200;
  const int local = std::max(MaxStep(pcm, 0, window), MaxStep(pcm, pcm.Frames() - window, pcm.Frames()));
  return SeamStep(pcm) <= local + 2;
}

inline int ZeroCrossings(const engine::audio::Pcm& pcm, double from, double to) {
  const auto a = static_cast<std::size_t>(from * pcm.sampleRate);
  const auto b = std::min(pcm.Frames(), static_cast<std::size_t>(to * pcm.sampleRate));
  int count = 0;
  for (std::size_t i = a + 1; i < b; ++i) count += (pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0) ? 1 : 0;
  return count;
}

inline double Rms(const engine::audio::Pcm& pcm, double from, double to) {
  const auto a = static_cast<std::size_t>(from * pcm.sampleRate) * pcm.channels;
  const auto b = std::min(pcm.samples.size(), static_cast<std::size_t>(to * pcm.sampleRate) * pcm.channels);
  double sum = 0.0;
  for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) / 32767.0 : 0.0;
}

}  // namespace audiotest
