/*
 * Resamples clips to another pitch and keeps each result under its source clip and shift. Get
 * looks there first and calls Shift only on a miss. The map owns what is made, so callers only
 * borrow the pointer.
 */
#include "audio/PitchedClips.h"

#include <cmath>

#include "platform/audio/ClipData.h"

namespace zupi {

engine::audio::Pcm PitchedClips::Shift(const engine::audio::Pcm& in, float semitones) {
  engine::audio::Pcm out;
  out.sampleRate = in.sampleRate;
  out.channels = in.channels;
  const double rate = std::pow(2.0, semitones / 12.0);
  const std::size_t frames = in.Frames(), ch = static_cast<std::size_t>(std::max(1, in.channels));
  if (frames < 2) {
    out.samples = in.samples;
    return out;
  }
  // The last read must not pass the last input frame: 101 frames at rate 2 give 51, the last one
  // read at position 100.
  const std::size_t outFrames = static_cast<std::size_t>(static_cast<double>(frames - 1) / rate) + 1;
  out.samples.resize(outFrames * ch);
  for (std::size_t i = 0; i < outFrames; ++i) {
    double at = static_cast<double>(i) * rate;
    std::size_t a = std::min(static_cast<std::size_t>(at), frames - 1), b = std::min(a + 1, frames - 1);
    double k = at - static_cast<double>(a);
    for (std::size_t c = 0; c < ch; ++c) {
      double v = in.samples[a * ch + c] * (1 - k) + in.samples[b * ch + c] * k;
      out.samples[i * ch + c] = static_cast<int16_t>(std::lround(v));
    }
  }
  return out;
}

engine::AudioClip* PitchedClips::Get(engine::AudioClip* clip, float semitones) {
  if (!clip || std::fabs(semitones) < 0.01f) return clip;
  // The shift is keyed in whole hundredths of a semitone, so 0.6 becomes 60 and tiny float
  // differences still find the same copy.
  auto key =
      std::make_pair(static_cast<const engine::AudioClip*>(clip), static_cast<int>(std::lround(semitones * 100)));
  auto it = m_made.find(key);
  if (it != m_made.end()) return it->second.get();
  auto data = std::make_shared<const engine::audio::ClipData>(clip->name(), Shift(clip->data()->pcm(), semitones),
                                                              clip->isMusic());
  return (m_made[key] = std::make_unique<engine::AudioClip>(std::move(data))).get();
}

}  // namespace zupi
