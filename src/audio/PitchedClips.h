// Pitched copies of effect clips, made on first use by resampling the
// clip's sound (a semitone up is 1.06 times faster and shorter), kept for
// the life of their owner. The jump sounds use them so that a chain of
// bounces does not repeat one sound exactly.
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "platform/audio/AudioClip.h"

namespace zupi {

class PitchedClips {
 public:
  // `clip` shifted by `semitones` (the clip itself at 0); nullptr in, nullptr out.
  engine::AudioClip* Get(engine::AudioClip* clip, float semitones);

  // The samples of `in` played `semitones` higher (linear interpolation).
  static engine::audio::Pcm Shift(const engine::audio::Pcm& in, float semitones);

 private:
  std::map<std::pair<const engine::AudioClip*, int>, std::unique_ptr<engine::AudioClip>> m_made;
};

}  // namespace zupi
