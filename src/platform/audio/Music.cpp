/*
 * Reads a music loop from JSON into a Score and mixes that score into interleaved stereo whose end
 * runs back into its start. Parsing resolves names in stages: instruments, then the patterns that
 * play them, then the sections that stack patterns, then the order of sections. Mixing goes the
 * other way, from the order to sections to single notes, and keeps rendered notes and sections for
 * reuse within one call. MixCost estimates that work without rendering, so that a caller can start
 * the heaviest loops first. Nothing is shared between calls, so separate scores can be mixed on
 * separate threads.
 */
#include "platform/audio/Music.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/BitCast.h"
#include "platform/audio/SynthJson.h"

namespace engine::audio {
namespace {

using nlohmann::json;

// One instrument's line, timed in steps from the pattern's own start. The notes are in order of
// startStep, which BuildSection relies on, and steps includes trailing rests and holds.
struct Pattern {
  int instrument = 0;
  int steps = 0;
  std::vector<Score::Note> notes;
};

// Gives a position rather than a pointer, because notes store it and look the instrument up again
// while mixing. The instruments must therefore be read before any pattern.
int FindInstrument(const Score& score, const std::string& name, std::string_view where) {
  for (std::size_t i = 0; i < score.instruments.size(); ++i)
    if (score.instruments[i].name == name) return static_cast<int>(i);
  throw DefinitionError(std::string(where) + ": unknown instrument \"" + name + "\"");
}

// One token: the notes it starts (empty for a rest or a hold).
std::vector<float> TokenPitches(const std::string& token, float ownPitch, std::string_view where) {
  if (token == "x" || token == "X") return {ownPitch};
  std::vector<float> pitches;
  std::size_t begin = 0;
  // A missing "+" counts as the end of the token, so the last piece is taken like the others:
  // "C4+E4" gives "C4", then "E4", and begin becomes 6, past the size of 5. With <=, a trailing
  // "+" still hands its empty piece to ParseNote.
  while (begin <= token.size()) {
    const std::size_t end = std::min(token.find('+', begin), token.size());
    pitches.push_back(ParseNote(std::string_view(token).substr(begin, end - begin), where));
    begin = end + 1;
  }
  return pitches;
}

// Walks the tokens with a step counter that "|" leaves alone and the other tokens advance by
// stepsPerToken. With 2 steps per token, "C4 - . E4" gives C4 at step 0 lasting 4, E4 at step 6
// lasting 2, and a pattern of 8 steps.
Pattern ParsePattern(const json& object, const Score& score, std::string_view where) {
  RequireObject(object, where);
  CheckKeys(object, where, {"instrument", "steps", "stepsPerToken", "transpose", "velocity"});
  Pattern pattern;
  pattern.instrument = FindInstrument(score, StringAt(object, "instrument", where), where);
  const int perToken = static_cast<int>(NumberAt(object, "stepsPerToken", 1, where));
  const float transpose = std::exp2(NumberAt(object, "transpose", 0, where) / 12.0f);
  const float velocity = NumberAt(object, "velocity", 1, where);
  if (perToken < 1) throw DefinitionError(std::string(where) + ": stepsPerToken must be at least 1");
  const float ownPitch = score.instruments[pattern.instrument].voice.freq;
  std::istringstream tokens(StringAt(object, "steps", where));
  std::string token;
  std::vector<std::size_t> sounding;  // notes that a "-" lengthens
  int step = 0;
  while (tokens >> token) {
    if (token == "|") continue;
    if (token == "-") {
      // Lengthens a whole chord together. After a rest or at the very start the list is empty, so
      // the hold just passes time.
      for (std::size_t i : sounding) pattern.notes[i].lengthSteps += perToken;
    } else if (token == ".") {
      sounding.clear();
    } else {
      sounding.clear();
      const float loud = token == "x" ? 0.6f : 1.0f;
      for (float pitch : TokenPitches(token, ownPitch, where)) {
        // Positions are kept instead of pointers because adding notes can move the vector's
        // storage.
        sounding.push_back(pattern.notes.size());
        const bool hit = token == "x" || token == "X";
        // Hits play at the instrument's own frequency, so transpose does not touch them; "x" is a
        // softer hit than "X", at 0.6 of the velocity.
        pattern.notes.push_back({pattern.instrument, hit ? pitch : pitch * transpose, step, perToken, loud * velocity});
      }
    }
    step += perToken;
  }
  // A pattern of zero steps would also keep BuildSection's repeat loop from ever advancing.
  if (step == 0) throw DefinitionError(std::string(where) + ": empty pattern");
  pattern.steps = step;
  return pattern;
}

Score::Section BuildSection(const std::string& name, const json& patternNames,
                            const std::map<std::string, Pattern>& patterns, std::string_view where) {
  if (!patternNames.is_array() || patternNames.empty())
    throw DefinitionError(std::string(where) + ": a section is a non-empty array of pattern names");
  Score::Section section;
  section.name = name;
  // The pointers refer to entries of the caller's map, which does not change here. All patterns
  // are looked up before any is laid out, since the longest one decides the section's length.
  std::vector<const Pattern*> used;
  for (const json& entry : patternNames) {
    if (!entry.is_string()) throw DefinitionError(std::string(where) + ": pattern names are strings");
    auto it = patterns.find(entry.get<std::string>());
    if (it == patterns.end())
      throw DefinitionError(std::string(where) + ": unknown pattern \"" + entry.get<std::string>() + "\"");
    used.push_back(&it->second);
    section.steps = std::max(section.steps, it->second.steps);
  }
  // Shorter patterns repeat to fill the section (a one-bar drum beat under
  // a four-bar tune).
  for (const Pattern* p : used) {
    for (int offset = 0; offset < section.steps; offset += p->steps) {
      for (Score::Note note : p->notes) {
        note.startStep += offset;
        // Later notes of this copy start later still, so the rest can be skipped. A 12-step
        // pattern in a 16-step section repeats at step 12 and keeps its notes from steps 0 to 3. A
        // note that starts in time keeps its full length and may ring past the section.
        if (note.startStep >= section.steps) break;
        section.notes.push_back(note);
      }
    }
  }
  return section;
}

void ReadInstruments(const json& definition, Score& score, std::string_view name) {
  auto it = definition.find("instruments");
  if (it == definition.end() || !it->is_object() || it->empty())
    throw DefinitionError(std::string(name) + ": needs an \"instruments\" object");
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    const std::string where = std::string(name) + ": instruments." + entry.key();
    Score::Instrument instrument;
    instrument.name = entry.key();
    instrument.voice = ParseVoice(entry.value(), Voice{}, where, {"legato"});
    // Depends on the position in the list: 17, 7936, 15855 and so on. The JSON library iterates an
    // object by sorted key, so adding or renaming an instrument can change the seeds of others.
    instrument.voice.seed = static_cast<uint32_t>(score.instruments.size() * 7919u + 17u);
    instrument.legato = std::clamp(NumberAt(entry.value(), "legato", instrument.legato, where), 0.05f, 1.0f);
    score.instruments.push_back(instrument);
  }
}

// Lets a pitch be part of a NoteKey by its exact bits, so two notes share a rendering when their
// frequencies are identical, not merely close.
uint32_t FloatBits(float f) { return engine::BitCast<uint32_t>(f); }

// Note renderings are shared by every repetition of the same note.
using NoteKey = std::tuple<int, uint32_t, int>;

// The instrument's voice at the note's pitch, and how long its gate stays open.
Voice NoteVoice(const Score& score, const Score::Note& note, double& gate) {
  const Score::Instrument& instrument = score.instruments[note.instrument];
  Voice voice = instrument.voice;
  voice.freq = note.freq;
  // Four steps of 0.125 s at a legato of 0.8 hold the gate open for 0.4 s. Legato is at most 1, so
  // the gate does not outlast the written length.
  gate = note.lengthSteps * score.StepSeconds() * instrument.legato;
  return voice;
}

// Velocity and pan are left out of the key because RenderSection applies them while mixing. The
// score and sample rate are left out too, so a cache must serve one score at one rate. The
// returned reference stays valid as notes are added, since a std::map does not move its elements.
const std::vector<float>& RenderedNote(const Score& score, const Score::Note& note, int sampleRate,
                                       std::map<NoteKey, std::vector<float>>& cache) {
  const NoteKey key{note.instrument, FloatBits(note.freq), note.lengthSteps};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  double gate = 0;
  const Voice voice = NoteVoice(score, note, gate);
  std::vector<float> samples(VoiceFrames(voice, gate, sampleRate), 0.0f);
  samples.resize(RenderVoice(voice, gate, sampleRate, samples));
  return cache.emplace(key, std::move(samples)).first->second;
}

// Section with its tail, interleaved stereo.
std::vector<float> RenderSection(const Score& score, const Score::Section& section, int sampleRate,
                                 std::map<NoteKey, std::vector<float>>& cache) {
  const double framesPerStep = score.StepSeconds() * sampleRate;
  std::vector<float> out(static_cast<std::size_t>(std::lround(section.steps * framesPerStep)) * 2, 0.0f);
  for (const Score::Note& note : section.notes) {
    const std::vector<float>& mono = RenderedNote(score, note, sampleRate, cache);
    const std::size_t offset = static_cast<std::size_t>(std::lround(note.startStep * framesPerStep));
    // A note ringing past the section's nominal length makes the block longer. This has to come
    // before dst is taken, because growing may move the samples.
    if ((offset + mono.size()) * 2 > out.size()) out.resize((offset + mono.size()) * 2, 0.0f);
    // Maps pan from -1..1 to a quarter circle, which keeps the combined power constant. Pan 0
    // gives a gain of 1 on both sides; pan -1 gives about 1.414 on the left and 0 on the right.
    const double angle = (score.instruments[note.instrument].voice.pan + 1.0) * std::numbers::pi / 4.0;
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

// Adds an interleaved stereo block at `frame`; whatever runs past the end of
// the loop continues from its start.
void AddWrapped(const std::vector<float>& block, std::size_t frame, MusicMix& loop) {
  // Guards the remainder below against dividing by zero.
  if (loop.empty()) return;
  std::size_t at = (2 * frame) % loop.size();
  std::size_t done = 0;
  // Each pass copies up to the end of the block or of the loop. In a loop of 10 values, a block of
  // 5 at frame 4 puts 2 values at index 8 and 3 at index 0; a block longer than the loop goes
  // round again.
  while (done < block.size()) {
    const std::size_t n = std::min(block.size() - done, loop.size() - at);
    float* dst = loop.data() + at;
    const float* src = block.data() + done;
    for (std::size_t i = 0; i < n; ++i) dst[i] += src[i];
    done += n;
    at = 0;
  }
}

}  // namespace

// A section counts once for each place it has in the order.
int Score::TotalSteps() const {
  int total = 0;
  for (int index : order) total += sections[index].steps;
  return total;
}

Score ParseMusic(const json& definition, std::string_view name) {
  RequireObject(definition, name);
  CheckKeys(definition, name,
            {"bpm", "stepsPerBeat", "peak", "instruments", "patterns", "sections", "order", "comment"});
  Score score;
  score.bpm = NumberAt(definition, "bpm", score.bpm, name);
  score.stepsPerBeat = static_cast<int>(NumberAt(definition, "stepsPerBeat", 4, name));
  score.peak = NumberAt(definition, "peak", score.peak, name);
  if (score.bpm < 20.0f || score.bpm > 400.0f || score.stepsPerBeat < 1 || score.peak <= 0.0f || score.peak > 1.0f)
    throw DefinitionError(std::string(name) + ": bpm 20..400, stepsPerBeat >= 1, peak in (0, 1]");
  ReadInstruments(definition, score, name);

  std::map<std::string, Pattern> patterns;
  auto patternList = definition.find("patterns");
  if (patternList == definition.end() || !patternList->is_object())
    throw DefinitionError(std::string(name) + ": needs a \"patterns\" object");
  for (auto it = patternList->begin(); it != patternList->end(); ++it)
    patterns.emplace(it.key(), ParsePattern(it.value(), score, std::string(name) + ": patterns." + it.key()));

  auto sectionList = definition.find("sections");
  if (sectionList == definition.end() || !sectionList->is_object())
    throw DefinitionError(std::string(name) + ": needs a \"sections\" object");
  std::map<std::string, int> sectionIndex;
  for (auto it = sectionList->begin(); it != sectionList->end(); ++it) {
    // Recorded before the push, so it is the index the new section is about to get.
    sectionIndex[it.key()] = static_cast<int>(score.sections.size());
    score.sections.push_back(
        BuildSection(it.key(), it.value(), patterns, std::string(name) + ": sections." + it.key()));
  }

  auto order = definition.find("order");
  if (order == definition.end() || !order->is_array() || order->empty())
    throw DefinitionError(std::string(name) + ": needs a non-empty \"order\" array");
  for (const json& entry : *order) {
    // An entry that is not a string is treated like an unknown name and ends in the same error.
    auto it = entry.is_string() ? sectionIndex.find(entry.get<std::string>()) : sectionIndex.end();
    if (it == sectionIndex.end()) throw DefinitionError(std::string(name) + ": order names an unknown section");
    score.order.push_back(it->second);
  }
  return score;
}

// Holds the float mix and its quantised copy at the same time; the peak plays no part until
// Quantise.
Pcm RenderMusic(const Score& score, int sampleRate) {
  const MusicMix mix = MixMusic(score, sampleRate);
  return Quantise(mix.data(), mix.size(), 2, sampleRate, score.peak);
}

// The result is a relative weight, not a time. A note of 1000 frames used three times costs 8 *
// 1000 + 3 * 2 * 1000 = 14000. Sections count once however often they are played, as MixMusic
// reuses their rendering.
double MixCost(const Score& score, int sampleRate) {
  // A sample of a note's voice costs several times its adding into a section.
  constexpr double kVoiceSample = 8;
  std::map<NoteKey, std::size_t> distinct;  // each note's frames
  double cost = 0;
  for (const Score::Section& section : score.sections)
    for (const Score::Note& note : section.notes) {
      // The key must match the one in RenderedNote, or the estimate would count shared notes
      // differently from the mix.
      auto [it, added] = distinct.try_emplace(NoteKey{note.instrument, FloatBits(note.freq), note.lengthSteps}, 0);
      if (added) {
        double gate = 0;
        const Voice voice = NoteVoice(score, note, gate);
        it->second = VoiceFrames(voice, gate, sampleRate);
        cost += kVoiceSample * static_cast<double>(it->second);
      }
      cost += 2.0 * static_cast<double>(it->second);  // added in stereo
    }
  return cost;
}

MusicMix MixMusic(const Score& score, int sampleRate) {
  const double framesPerStep = score.StepSeconds() * sampleRate;
  const std::size_t loopFrames = static_cast<std::size_t>(std::lround(score.TotalSteps() * framesPerStep));
  MusicMix mix(loopFrames * 2, 0.0f);
  std::map<NoteKey, std::vector<float>> noteCache;
  std::map<int, std::vector<float>> sectionCache;
  // A rendered section is kept only until its last place in the order: a
  // loop's sections together are as long as the loop itself, and several
  // loops render at once at a start with an empty cache.
  std::map<int, std::size_t> lastPlace;
  // Later places overwrite earlier ones: for the order 0, 1, 0 section 0 ends with place 2 and
  // section 1 with place 1.
  for (std::size_t place = 0; place < score.order.size(); ++place) lastPlace[score.order[place]] = place;
  int step = 0;
  for (std::size_t place = 0; place < score.order.size(); ++place) {
    const int index = score.order[place];
    auto cached = sectionCache.find(index);
    if (cached == sectionCache.end())
      cached = sectionCache.emplace(index, RenderSection(score, score.sections[index], sampleRate, noteCache)).first;
    // The position is rounded from the total step count each time, so rounding errors do not add
    // up over the loop. Tails overlap the next section, and the last one wraps to the start.
    AddWrapped(cached->second, static_cast<std::size_t>(std::lround(step * framesPerStep)), mix);
    // Must follow AddWrapped, which still reads the block through this iterator.
    if (lastPlace[index] == place) sectionCache.erase(cached);
    step += score.sections[index].steps;
  }
  return mix;
}

}  // namespace engine::audio
