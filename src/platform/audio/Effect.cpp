/*
 * Turns the JSON description of a sound effect into a flat list of voices and mixes that list down
 * to mono samples. ParseEffect checks the top level and passes each entry to ReadVoiceEntry, which
 * spreads out notes first and repeats second. RenderEffect then needs nothing from the JSON, just
 * the voices and the peak. Seeds are worked out from positions in the lists and from the repeat's
 * own seed, so no random state survives between calls.
 */
#include "platform/audio/Effect.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/SynthJson.h"

namespace engine::audio {
namespace {

using nlohmann::json;

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  // Zero passes through the steps above unchanged, so it becomes 1 and a seed made here is never
  // zero.
  return x ? x : 1u;
}

float Jitter(uint32_t& state, float amount) {  // uniform in [-amount, amount]
  // The state moves on even when amount is 0, so turning one kind of jitter off leaves the other's
  // draws as they were. The top 24 bits divided by 2^23 run from 0 to just under 2, which the
  // subtraction shifts to -1 up to just under 1.
  state = Mix(state + 0x9e3779b9u);
  return amount * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
}

// "C5 E5 . G5": one voice per note, rests keep their time slot.
void ExpandNotes(const json& object, const Voice& voice, std::string_view where, std::vector<Voice>& out) {
  const std::string notes = StringAt(object, "notes", where);
  const float step = NumberAt(object, "step", 0.1f, where);
  if (step <= 0.0f) throw DefinitionError(std::string(where) + ".step: must be positive");
  std::istringstream tokens(notes);
  std::string token;
  int slot = 0;
  for (; tokens >> token; ++slot) {
    // The loop header still counts the slot: with a step of 0.1, "C5 E5 . G5" starts notes at 0,
    // 0.1 and 0.3 s after the voice's own start.
    if (token == ".") continue;
    Voice note = voice;
    note.freq = ParseNote(token, std::string(where) + ".notes");
    note.start = voice.start + slot * static_cast<double>(step);
    note.seed = Mix(voice.seed + static_cast<uint32_t>(slot));
    out.push_back(note);
  }
}

void ExpandRepeat(const json& repeat, std::vector<Voice>& voices, std::string_view where) {
  const std::string at = std::string(where) + ".repeat";
  RequireObject(repeat, at);
  CheckKeys(repeat, at, {"count", "interval", "gainStep", "pitchStep", "jitter", "pitchJitter", "seed"});
  const int count = static_cast<int>(NumberAt(repeat, "count", 1, at));
  const float interval = NumberAt(repeat, "interval", 0.1f, at);
  const float gainStep = NumberAt(repeat, "gainStep", 1.0f, at);
  const float pitchStep = NumberAt(repeat, "pitchStep", 0.0f, at);
  const float jitter = NumberAt(repeat, "jitter", 0.0f, at);
  const float pitchJitter = NumberAt(repeat, "pitchJitter", 0.0f, at);
  uint32_t rng = static_cast<uint32_t>(NumberAt(repeat, "seed", 7, at));
  if (count < 1 || count > 1000 || interval < 0.0f) throw DefinitionError(at + ": count 1..1000 and interval >= 0");
  // The incoming voices become the material to copy and the list is rebuilt, so even a count of 1
  // yields copies with jitter applied.
  const std::vector<Voice> originals = voices;
  voices.clear();
  for (int i = 0; i < count; ++i) {
    for (const Voice& original : originals) {
      Voice copy = original;
      // Clamped at zero because RenderEffect turns the start into an unsigned frame offset. This
      // draw comes before the pitch draw from the same generator, so swapping the two lines would
      // change how jittered effects sound.
      copy.start = std::max(0.0, original.start + i * static_cast<double>(interval) + Jitter(rng, jitter));
      // Pitch moves in semitones: a pitchStep of 12 plays the copies at 1, 2 and 4 times the
      // original frequency.
      copy.freq = original.freq * std::exp2((i * pitchStep + Jitter(rng, pitchJitter)) / 12.0f);
      copy.gain = original.gain * std::pow(gainStep, static_cast<float>(i));
      copy.seed = Mix(original.seed * 31u + static_cast<uint32_t>(i));
      voices.push_back(copy);
    }
  }
}

void ReadVoiceEntry(const json& entry, std::size_t index, std::string_view name, std::vector<Voice>& out) {
  const std::string where = std::string(name) + ": voices[" + std::to_string(index) + "]";
  Voice base;
  base.seed = Mix(static_cast<uint32_t>(index) + 1u);
  const Voice voice = ParseVoice(entry, base, where, {"notes", "step", "repeat"});
  std::vector<Voice> expanded;
  if (entry.contains("notes")) {
    ExpandNotes(entry, voice, where, expanded);
  } else {
    if (entry.contains("step")) throw DefinitionError(where + ": \"step\" needs \"notes\"");
    expanded.push_back(voice);
  }
  // Runs after the notes are expanded, so a repeat copies the whole melody: three notes with a
  // count of 2 become six voices.
  if (auto it = entry.find("repeat"); it != entry.end()) ExpandRepeat(*it, expanded, where);
  out.insert(out.end(), expanded.begin(), expanded.end());
}

}  // namespace

double SoundEffect::LengthSeconds() const {
  double end = 0.0;
  for (const Voice& v : voices) end = std::max(end, v.start + v.Length());
  return end;
}

SoundEffect ParseEffect(const json& definition, std::string_view name) {
  RequireObject(definition, name);
  CheckKeys(definition, name, {"peak", "voices", "comment"});
  SoundEffect effect;
  effect.peak = NumberAt(definition, "peak", effect.peak, name);
  if (effect.peak <= 0.0f || effect.peak > 1.0f) throw DefinitionError(std::string(name) + ": peak must be in (0, 1]");
  auto voices = definition.find("voices");
  if (voices == definition.end() || !voices->is_array() || voices->empty())
    throw DefinitionError(std::string(name) + ": needs a non-empty \"voices\" array");
  for (std::size_t i = 0; i < voices->size(); ++i) ReadVoiceEntry((*voices)[i], i, name, effect.voices);
  return effect;
}

Pcm RenderEffect(const SoundEffect& effect, int sampleRate) {
  auto offsetOf = [sampleRate](const Voice& v) { return static_cast<std::size_t>(std::lround(v.start * sampleRate)); };
  // Starting from one frame keeps the buffer non-empty when there are no voices, as when the notes
  // are all rests.
  std::size_t frames = 1;
  for (const Voice& v : effect.voices)
    frames = std::max(frames, offsetOf(v) + VoiceFrames(v, v.env.Gate(), sampleRate));
  std::vector<float> mono(frames, 0.0f);
  std::size_t end = 1;
  for (const Voice& v : effect.voices) {
    const std::size_t offset = offsetOf(v);
    end = std::max(end, offset + RenderVoice(v, v.env.Gate(), sampleRate, std::span<float>(mono).subspan(offset)));
  }
  // The first pass sized the buffer with VoiceFrames; the end reached by RenderVoice may come
  // earlier, and the rest is cut off here.
  mono.resize(end);
  return Quantise(mono.data(), mono.size(), 1, sampleRate, effect.peak);
}

}  // namespace engine::audio
