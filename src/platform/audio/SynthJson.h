// SynthJson: reads voice descriptions from the JSON of the clip and music
// files under assets/audio/. Strict: an unknown key or a malformed value
// raises DefinitionError naming the place, because a typo in sound data would
// otherwise just sound wrong and go unnoticed. Stateless.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/Pcm.h"
#include "platform/audio/Synth.h"

namespace engine::audio {

class DefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the voice keys of `object` into a copy of `base`. Keys listed in
// `extraKeys` are accepted and left for the caller; any other unknown key is
// an error. `where` prefixes error messages ("jump_1: voices[2]").
Voice ParseVoice(const nlohmann::json& object, const Voice& base, std::string_view where,
                 std::initializer_list<std::string_view> extraKeys = {});

// Mixes of floats become 16-bit samples scaled so that the loudest sample
// sits at `peak` of full scale (a silent mix stays silent).
Pcm Quantise(const float* mix, std::size_t count, int channels, int sampleRate, float peak);
// Quantise in two steps, for writing a long mix out a block at a time: the
// factor from the whole mix, then any run of its samples.
float QuantiseScale(const float* mix, std::size_t count, float peak);
void QuantiseRun(const float* mix, std::size_t count, float scale, int16_t* out);

// Helpers shared by the clip and music readers.
void RequireObject(const nlohmann::json& value, std::string_view where);
void CheckKeys(const nlohmann::json& object, std::string_view where, std::initializer_list<std::string_view> allowed,
               std::initializer_list<std::string_view> extra = {});
float NumberAt(const nlohmann::json& object, const char* key, float fallback, std::string_view where);
std::string StringAt(const nlohmann::json& object, const char* key, std::string_view where);
float ParseNote(std::string_view token, std::string_view where);

}  // namespace engine::audio
