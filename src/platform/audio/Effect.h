// Effect: a sound effect described as data, a list of voices mixed together.
// Besides plain voices, a voice entry may carry "notes" (a melody played by
// that voice, one note every "step" seconds) or "repeat" (copies with pitch,
// level and timing changes, for rolls, bubbles and bells); both are expanded
// into plain voices when the definition is read. Values only; no state.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/Pcm.h"
#include "platform/audio/Synth.h"

namespace engine::audio {

struct SoundEffect {
  float peak = 0.8f;  // loudest sample as a fraction of full scale
  std::vector<Voice> voices;

  double LengthSeconds() const;
};

// Throws DefinitionError (naming `name`) on malformed data.
SoundEffect ParseEffect(const nlohmann::json& definition, std::string_view name);

// Mono 16-bit samples; the first and last samples are silent because every
// voice fades in and out.
Pcm RenderEffect(const SoundEffect& effect, int sampleRate);

}  // namespace engine::audio
