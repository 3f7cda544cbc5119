#include "platform/audio/Music.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/audio/SynthJson.h"

namespace engine::audio {
namespace {

using nlohmann::json;

struct Pattern {
  int instrument = 0;
  int steps = 0;
  std::vector<MusicSpec::Note> notes;
};

int FindInstrument(const MusicSpec& spec, const std::string& name, std::string_view where) {
  for (std::size_t i = 0; i < spec.instruments.size(); ++i)
    if (spec.instruments[i].name == name) return static_cast<int>(i);
  throw DefinitionError(std::string(where) + ": unknown instrument \"" + name + "\"");
}

// One token: the notes it starts (empty for a rest or a hold).
std::vector<float> TokenPitches(const std::string& token, float ownPitch, std::string_view where) {
  if (token == "x" || token == "X") return {ownPitch};
  std::vector<float> pitches;
  std::size_t begin = 0;
  while (begin <= token.size()) {
    const std::size_t end = std::min(token.find('+', begin), token.size());
    pitches.push_back(ParseNote(std::string_view(token).substr(begin, end - begin), where));
    begin = end + 1;
  }
  return pitches;
}

Pattern ParsePattern(const json& object, const MusicSpec& spec, std::string_view where) {
  RequireObject(object, where);
  CheckKeys(object, where, {"instrument", "steps", "stepsPerToken", "transpose", "velocity"});
  Pattern pattern;
  pattern.instrument = FindInstrument(spec, StringAt(object, "instrument", where), where);
  const int perToken = static_cast<int>(NumberAt(object, "stepsPerToken", 1, where));
  const float transpose = std::exp2(NumberAt(object, "transpose", 0, where) / 12.0f);
  const float velocity = NumberAt(object, "velocity", 1, where);
  if (perToken < 1) throw DefinitionError(std::string(where) + ": stepsPerToken must be at least 1");
  const float ownPitch = spec.instruments[pattern.instrument].voice.freq;
  std::istringstream tokens(StringAt(object, "steps", where));
  std::string token;
  std::vector<std::size_t> sounding;  // notes that a "-" lengthens
  int step = 0;
  while (tokens >> token) {
    if (token == "|") continue;
    if (token == "-") {
      for (std::size_t i : sounding) pattern.notes[i].lengthSteps += perToken;
    } else if (token == ".") {
      sounding.clear();
    } else {
      sounding.clear();
      const float loud = token == "x" ? 0.6f : 1.0f;
      for (float pitch : TokenPitches(token, ownPitch, where)) {
        sounding.push_back(pattern.notes.size());
        const bool hit = token == "x" || token == "X";
        pattern.notes.push_back({pattern.instrument, hit ? pitch : pitch * transpose, step, perToken, loud * velocity});
      }
    }
    step += perToken;
  }
  if (step == 0) throw DefinitionError(std::string(where) + ": empty pattern");
  pattern.steps = step;
  return pattern;
}

MusicSpec::Section BuildSection(const std::string& name, const json& patternNames,
                                const std::map<std::string, Pattern>& patterns, std::string_view where) {
  if (!patternNames.is_array() || patternNames.empty())
    throw DefinitionError(std::string(where) + ": a section is a non-empty array of pattern names");
  MusicSpec::Section section;
  section.name = name;
  std::vector<const Pattern*> used;
  for (const json& entry : patternNames) {
    if (!entry.is_string()) throw DefinitionError(std::string(where) + ": pattern names are strings");
    auto it = patterns.find(entry.get<std::string>());
    if (it == patterns.end()) throw DefinitionError(std::string(where) + ": unknown pattern \"" + entry.get<std::string>() + "\"");
    used.push_back(&it->second);
    section.steps = std::max(section.steps, it->second.steps);
  }
  // Shorter patterns repeat to fill the section (a one-bar drum beat under
  // a four-bar tune).
  for (const Pattern* p : used) {
    for (int offset = 0; offset < section.steps; offset += p->steps) {
      for (MusicSpec::Note note : p->notes) {
        note.startStep += offset;
        if (note.startStep >= section.steps) break;
        section.notes.push_back(note);
      }
    }
  }
  return section;
}

void ReadInstruments(const json& definition, MusicSpec& spec, std::string_view name) {
  auto it = definition.find("instruments");
  if (it == definition.end() || !it->is_object() || it->empty())
    throw DefinitionError(std::string(name) + ": needs an \"instruments\" object");
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    const std::string where = std::string(name) + ": instruments." + entry.key();
    MusicSpec::Instrument instrument;
    instrument.name = entry.key();
    instrument.voice = ParseVoice(entry.value(), Voice{}, where, {"legato"});
    instrument.voice.seed = static_cast<uint32_t>(spec.instruments.size() * 7919u + 17u);
    instrument.legato = std::clamp(NumberAt(entry.value(), "legato", instrument.legato, where), 0.05f, 1.0f);
    spec.instruments.push_back(instrument);
  }
}

// Note renderings are shared by every repetition of the same note.
using NoteKey = std::tuple<int, uint32_t, int>;

const std::vector<float>& RenderedNote(const MusicSpec& spec, const MusicSpec::Note& note, int sampleRate,
                                       std::map<NoteKey, std::vector<float>>& cache) {
  const NoteKey key{note.instrument, std::bit_cast<uint32_t>(note.freq), note.lengthSteps};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  const MusicSpec::Instrument& instrument = spec.instruments[note.instrument];
  Voice voice = instrument.voice;
  voice.freq = note.freq;
  const double gate = note.lengthSteps * spec.StepSeconds() * instrument.legato;
  std::vector<float> samples(VoiceFrames(voice, gate, sampleRate), 0.0f);
  samples.resize(RenderVoice(voice, gate, sampleRate, samples));
  return cache.emplace(key, std::move(samples)).first->second;
}

// Section with its tail, interleaved stereo.
std::vector<float> RenderSection(const MusicSpec& spec, const MusicSpec::Section& section, int sampleRate,
                                 std::map<NoteKey, std::vector<float>>& cache) {
  const double framesPerStep = spec.StepSeconds() * sampleRate;
  std::vector<float> out(static_cast<std::size_t>(std::lround(section.steps * framesPerStep)) * 2, 0.0f);
  for (const MusicSpec::Note& note : section.notes) {
    const std::vector<float>& mono = RenderedNote(spec, note, sampleRate, cache);
    const std::size_t offset = static_cast<std::size_t>(std::lround(note.startStep * framesPerStep));
    if ((offset + mono.size()) * 2 > out.size()) out.resize((offset + mono.size()) * 2, 0.0f);
    const double angle = (spec.instruments[note.instrument].voice.pan + 1.0) * std::numbers::pi / 4.0;
    const float left = static_cast<float>(std::cos(angle) * std::numbers::sqrt2) * note.velocity;
    const float right = static_cast<float>(std::sin(angle) * std::numbers::sqrt2) * note.velocity;
    float* dst = out.data() + offset * 2;
    for (std::size_t i = 0; i < mono.size(); ++i) {
      dst[2 * i] += mono[i] * left;
      dst[2 * i + 1] += mono[i] * right;
    }
  }
  return out;
}

}  // namespace

int MusicSpec::TotalSteps() const {
  int total = 0;
  for (int index : order) total += sections[index].steps;
  return total;
}

MusicSpec ParseMusic(const json& definition, std::string_view name) {
  RequireObject(definition, name);
  CheckKeys(definition, name, {"bpm", "stepsPerBeat", "peak", "instruments", "patterns", "sections", "order", "comment"});
  MusicSpec spec;
  spec.bpm = NumberAt(definition, "bpm", spec.bpm, name);
  spec.stepsPerBeat = static_cast<int>(NumberAt(definition, "stepsPerBeat", 4, name));
  spec.peak = NumberAt(definition, "peak", spec.peak, name);
  if (spec.bpm < 20.0f || spec.bpm > 400.0f || spec.stepsPerBeat < 1 || spec.peak <= 0.0f || spec.peak > 1.0f)
    throw DefinitionError(std::string(name) + ": bpm 20..400, stepsPerBeat >= 1, peak in (0, 1]");
  ReadInstruments(definition, spec, name);

  std::map<std::string, Pattern> patterns;
  auto patternList = definition.find("patterns");
  if (patternList == definition.end() || !patternList->is_object())
    throw DefinitionError(std::string(name) + ": needs a \"patterns\" object");
  for (auto it = patternList->begin(); it != patternList->end(); ++it)
    patterns.emplace(it.key(), ParsePattern(it.value(), spec, std::string(name) + ": patterns." + it.key()));

  auto sectionList = definition.find("sections");
  if (sectionList == definition.end() || !sectionList->is_object())
    throw DefinitionError(std::string(name) + ": needs a \"sections\" object");
  std::map<std::string, int> sectionIndex;
  for (auto it = sectionList->begin(); it != sectionList->end(); ++it) {
    sectionIndex[it.key()] = static_cast<int>(spec.sections.size());
    spec.sections.push_back(BuildSection(it.key(), it.value(), patterns, std::string(name) + ": sections." + it.key()));
  }

  auto order = definition.find("order");
  if (order == definition.end() || !order->is_array() || order->empty())
    throw DefinitionError(std::string(name) + ": needs a non-empty \"order\" array");
  for (const json& entry : *order) {
    auto it = entry.is_string() ? sectionIndex.find(entry.get<std::string>()) : sectionIndex.end();
    if (it == sectionIndex.end()) throw DefinitionError(std::string(name) + ": order names an unknown section");
    spec.order.push_back(it->second);
  }
  return spec;
}

Pcm RenderMusic(const MusicSpec& spec, int sampleRate) {
  const double framesPerStep = spec.StepSeconds() * sampleRate;
  const std::size_t loopFrames = static_cast<std::size_t>(std::lround(spec.TotalSteps() * framesPerStep));
  std::vector<float> mix(loopFrames * 2, 0.0f);
  std::map<NoteKey, std::vector<float>> noteCache;
  std::map<int, std::vector<float>> sectionCache;
  int step = 0;
  for (int index : spec.order) {
    auto cached = sectionCache.find(index);
    if (cached == sectionCache.end())
      cached = sectionCache.emplace(index, RenderSection(spec, spec.sections[index], sampleRate, noteCache)).first;
    const std::vector<float>& section = cached->second;
    std::size_t frame = static_cast<std::size_t>(std::lround(step * framesPerStep)) % std::max<std::size_t>(loopFrames, 1);
    for (std::size_t i = 0; i + 1 < section.size(); i += 2) {
      mix[2 * frame] += section[i];
      mix[2 * frame + 1] += section[i + 1];
      if (++frame == loopFrames) frame = 0;  // tails wrap onto the start of the loop
    }
    step += spec.sections[index].steps;
  }
  return Quantise(mix.data(), mix.size(), 2, sampleRate, spec.peak);
}

}  // namespace engine::audio
