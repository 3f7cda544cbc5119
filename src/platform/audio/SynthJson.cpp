/*
 * Reads voices from JSON and turns finished float mixes into 16-bit samples. ParseVoice checks the
 * keys first, then lays the values it finds over a copy of a base voice, so whatever is absent
 * keeps the base's setting. The readers pass down a `where` path that grows with each nested key,
 * which lets an error name the exact place. For output, QuantiseScale has to see the whole mix
 * before QuantiseRun converts any part of it; Quantise does both in one go. Nothing is kept
 * between calls.
 */
#include "platform/audio/SynthJson.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/audio/Pcm.h"

namespace engine::audio {
namespace {

using nlohmann::json;

// "jump_1" and "env" give "jump_1.env".
std::string Where(std::string_view where, std::string_view key) {
  std::string out(where);
  out += '.';
  out += key;
  return out;
}

// The match is exact, so "Square" with a capital is refused.
Wave ParseWave(const std::string& name, std::string_view where) {
  if (name == "square") return Wave::Square;
  if (name == "saw") return Wave::Saw;
  if (name == "triangle") return Wave::Triangle;
  if (name == "sine") return Wave::Sine;
  if (name == "noise") return Wave::Noise;
  throw DefinitionError(std::string(where) + ": unknown wave \"" + name + "\"");
}

// Null means the key is absent; a value that is present but no object, JSON null included, throws.
// The pointer refers into `object`, so it must not outlive it.
const json* Child(const json& object, const char* key, std::string_view where) {
  auto it = object.find(key);
  if (it == object.end()) return nullptr;
  RequireObject(*it, Where(where, key));
  return &*it;
}

// `env` arrives holding the base's values and passes them as fallbacks, so a definition may change
// a single field.
void ReadEnvelope(const json& object, Envelope& env, std::string_view where) {
  CheckKeys(object, where, {"attack", "decay", "sustain", "hold", "release", "curve"});
  env.attack = NumberAt(object, "attack", env.attack, where);
  env.decay = NumberAt(object, "decay", env.decay, where);
  env.sustain = NumberAt(object, "sustain", env.sustain, where);
  env.hold = NumberAt(object, "hold", env.hold, where);
  env.release = NumberAt(object, "release", env.release, where);
  env.curve = NumberAt(object, "curve", env.curve, where);
  // Zero times are allowed, but a curve of 0 is not: Shape would stay at 1 through the whole
  // release and then cut off.
  if (env.attack < 0 || env.decay < 0 || env.hold < 0 || env.release < 0 || env.curve <= 0)
    throw DefinitionError(std::string(where) + ": envelope times must not be negative");
}

// Cutoff and resonance are not range-checked here, because StateVariableFilter::Tune clamps both.
// A cutoff of 0 turns off a filter inherited from the base.
void ReadFilter(const json& object, Filter& filter, std::string_view where) {
  CheckKeys(object, where, {"cutoff", "sweep", "resonance"});
  filter.cutoff = NumberAt(object, "cutoff", filter.cutoff, where);
  filter.sweep = NumberAt(object, "sweep", filter.sweep, where);
  filter.resonance = NumberAt(object, "resonance", filter.resonance, where);
}

void ReadArpeggio(const json& object, Arpeggio& arp, std::string_view where) {
  CheckKeys(object, where, {"steps", "interval", "loop"});
  arp.interval = NumberAt(object, "interval", arp.interval, where);
  arp.loop = object.value("loop", arp.loop);
  if (auto it = object.find("steps"); it != object.end()) {
    if (!it->is_array()) throw DefinitionError(Where(where, "steps") + ": expected an array");
    // A given list replaces the inherited one instead of extending it, so an empty array removes
    // the base's arpeggio.
    arp.steps.clear();
    for (const json& step : *it) {
      if (!step.is_number()) throw DefinitionError(Where(where, "steps") + ": expected numbers");
      arp.steps.push_back(step.get<float>());
    }
  }
}

}  // namespace

void RequireObject(const json& value, std::string_view where) {
  if (!value.is_object()) throw DefinitionError(std::string(where) + ": expected an object");
}

// `object` must already be known to be a JSON object, since the loop asks for keys. `extra`
// carries the names that the caller will read itself.
void CheckKeys(const json& object, std::string_view where, std::initializer_list<std::string_view> allowed,
               std::initializer_list<std::string_view> extra) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    const bool known = std::find(allowed.begin(), allowed.end(), key) != allowed.end() ||
                       std::find(extra.begin(), extra.end(), key) != extra.end();
    if (!known) throw DefinitionError(std::string(where) + ": unknown key \"" + key + "\"");
  }
}

float NumberAt(const json& object, const char* key, float fallback, std::string_view where) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) throw DefinitionError(Where(where, key) + ": expected a number");
  const float value = it->get<float>();
  // Checked after narrowing to float, because a number such as 1e300 is finite as a double and
  // infinite as a float.
  if (!std::isfinite(value)) throw DefinitionError(Where(where, key) + ": not a finite number");
  return value;
}

// There is no fallback: a missing key fails like a wrong type, so callers test optional keys with
// contains first.
std::string StringAt(const json& object, const char* key, std::string_view where) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) throw DefinitionError(Where(where, key) + ": expected a string");
  return it->get<std::string>();
}

// Passes the length along because a token may be a slice of a longer line with no terminator.
// NoteFrequency answers 0 for anything that is not a note, which becomes the error here.
float ParseNote(std::string_view token, std::string_view where) {
  const float freq = NoteFrequency(token.data(), token.size());
  if (freq <= 0.0f) throw DefinitionError(std::string(where) + ": \"" + std::string(token) + "\" is not a note");
  return freq;
}

Voice ParseVoice(const json& object, const Voice& base, std::string_view where,
                 std::initializer_list<std::string_view> extraKeys) {
  RequireObject(object, where);
  // Comes before any value is read, so a misspelt key is reported instead of quietly leaving the
  // base's setting in place.
  CheckKeys(object, where,
            {"wave",    "start",   "freq", "note", "slide",   "slideAccel", "freqMin", "freqMax", "duty", "dutySweep",
             "vibrato", "tremolo", "arp",  "env",  "lowpass", "highpass",   "echo",    "gain",    "pan",  "seed"},
            extraKeys);
  // Working on a copy leaves `base` untouched, so one base can serve many voices.
  Voice v = base;
  if (object.contains("wave")) v.wave = ParseWave(StringAt(object, "wave", where), Where(where, "wave"));
  v.start = NumberAt(object, "start", static_cast<float>(v.start), where);
  v.freq = NumberAt(object, "freq", v.freq, where);
  // Read after "freq", so the note wins when both are given.
  if (object.contains("note")) v.freq = ParseNote(StringAt(object, "note", where), Where(where, "note"));
  v.slide = NumberAt(object, "slide", v.slide, where);
  v.slideAccel = NumberAt(object, "slideAccel", v.slideAccel, where);
  v.freqMin = NumberAt(object, "freqMin", v.freqMin, where);
  v.freqMax = NumberAt(object, "freqMax", v.freqMax, where);
  v.duty = NumberAt(object, "duty", v.duty, where);
  v.dutySweep = NumberAt(object, "dutySweep", v.dutySweep, where);
  v.gain = NumberAt(object, "gain", v.gain, where);
  v.pan = std::clamp(NumberAt(object, "pan", v.pan, where), -1.0f, 1.0f);
  v.seed = static_cast<uint32_t>(NumberAt(object, "seed", static_cast<float>(v.seed), where));
  // Tested on the merged voice, so a bad value inherited from the base is caught as well.
  if (v.freq <= 0.0f || v.start < 0.0)
    throw DefinitionError(std::string(where) + ": freq must be positive and start not negative");
  if (const json* o = Child(object, "vibrato", where)) {
    CheckKeys(*o, Where(where, "vibrato"), {"depth", "rate", "delay"});
    v.vibrato.depth = NumberAt(*o, "depth", v.vibrato.depth, where);
    v.vibrato.rate = NumberAt(*o, "rate", v.vibrato.rate, where);
    v.vibrato.delay = NumberAt(*o, "delay", v.vibrato.delay, where);
  }
  if (const json* o = Child(object, "tremolo", where)) {
    CheckKeys(*o, Where(where, "tremolo"), {"depth", "rate"});
    // Within 0 to 1 the tremolo factor in RenderDry cannot go negative and flip the waveform.
    v.tremolo.depth = std::clamp(NumberAt(*o, "depth", v.tremolo.depth, where), 0.0f, 1.0f);
    v.tremolo.rate = NumberAt(*o, "rate", v.tremolo.rate, where);
  }
  // Nested objects merge field by field into the base's own, they do not reset it: an "env" with
  // just "release" keeps the inherited attack and decay.
  if (const json* o = Child(object, "arp", where)) ReadArpeggio(*o, v.arp, Where(where, "arp"));
  if (const json* o = Child(object, "env", where)) ReadEnvelope(*o, v.env, Where(where, "env"));
  if (const json* o = Child(object, "lowpass", where)) ReadFilter(*o, v.lowpass, Where(where, "lowpass"));
  if (const json* o = Child(object, "highpass", where)) ReadFilter(*o, v.highpass, Where(where, "highpass"));
  if (const json* o = Child(object, "echo", where)) {
    CheckKeys(*o, Where(where, "echo"), {"delay", "decay", "count"});
    v.echo.delay = NumberAt(*o, "delay", v.echo.delay, where);
    v.echo.decay = NumberAt(*o, "decay", v.echo.decay, where);
    // The cast drops any fraction, so 2.9 gives 2 echoes.
    v.echo.count = static_cast<int>(NumberAt(*o, "count", static_cast<float>(v.echo.count), where));
  }
  return v;
}

float QuantiseScale(const float* mix, std::size_t count, float peak) {
  // Eight running maxima, so the compiler can keep them in one vector.
  float lanes[8] = {};
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8)
    for (int k = 0; k < 8; ++k) lanes[k] = std::max(lanes[k], std::abs(mix[i + k]));
  float loudest = 0.0f;
  // Takes the samples left over after the blocks of eight: of 19, the last 3.
  for (; i < count; ++i) loudest = std::max(loudest, std::abs(mix[i]));
  for (float lane : lanes) loudest = std::max(loudest, lane);
  // Full scale minus one step, so that rounding can never reach the rail.
  const float target = std::clamp(peak, 0.0f, 1.0f) * 32766.0f;
  // Silence gives 0 and so avoids dividing by zero; QuantiseRun then writes zeros.
  return loudest > 0.0f ? target / loudest : 0.0f;
}

void QuantiseRun(const float* mix, std::size_t count, float scale, int16_t* out) {
  for (std::size_t j = 0; j < count; ++j) {
    // The limit matters when the scale did not come from this very mix: converting a float beyond
    // the int16_t range is undefined.
    const float scaled = std::min(std::max(mix[j] * scale, -32766.0f), 32766.0f);
    // The cast truncates towards zero, so adding half a step with the sample's sign rounds to
    // nearest: 2.5 becomes 3 and -2.5 becomes -3. At the limit, 32766.5 still truncates to 32766.
    out[j] = static_cast<int16_t>(scaled + std::copysign(0.5f, scaled));
  }
}

Pcm Quantise(const float* mix, std::size_t count, int channels, int sampleRate, float peak) {
  Pcm pcm;
  pcm.sampleRate = sampleRate;
  pcm.channels = channels;
  pcm.samples.resize(count);
  QuantiseRun(mix, count, QuantiseScale(mix, count, peak), pcm.samples.data());
  return pcm;
}

}  // namespace engine::audio
