// Music: a looping track described as data and played by a step sequencer.
// A track names instruments (voices without a pitch), patterns (a line of
// steps for one instrument) and sections (patterns played together); the
// order of sections makes the loop. Rendering is stereo and exactly
// periodic: whatever rings past the end of the loop (release tails, echoes)
// is folded back onto its start, so playing the samples end to end repeats
// without a seam. Values only; no state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/MappedAllocator.h"
#include "platform/audio/Pcm.h"
#include "platform/audio/Synth.h"

namespace engine::audio {

struct Score {
  struct Instrument {
    std::string name;
    Voice voice;
    float legato = 0.85f;  // fraction of the note's steps that the gate stays open
  };
  struct Note {
    int instrument = 0;
    float freq = 0.0f;
    int startStep = 0;
    int lengthSteps = 1;
    float velocity = 1.0f;
  };
  struct Section {
    std::string name;
    int steps = 0;
    std::vector<Note> notes;
  };

  float bpm = 120.0f;
  int stepsPerBeat = 4;
  float peak = 0.7f;
  std::vector<Instrument> instruments;
  std::vector<Section> sections;
  std::vector<int> order;  // indices into sections

  double StepSeconds() const { return 60.0 / (bpm * stepsPerBeat); }
  int TotalSteps() const;
  double LengthSeconds() const { return TotalSteps() * StepSeconds(); }
};

// Pattern lines are tokens separated by spaces: a note ("C5", "F#3"), a chord
// ("C4+E4+G4"), "x" / "X" (a soft / loud hit at the instrument's own pitch),
// "-" (the previous note goes on), "." (rest); "|" marks bars and is ignored.
// Throws DefinitionError (naming `name`) on malformed data.
Score ParseMusic(const nlohmann::json& definition, std::string_view name);

// Stereo 16-bit samples, round(TotalSteps × StepSeconds × rate) frames long.
Pcm RenderMusic(const Score& score, int sampleRate);
// The same before quantising: the interleaved stereo mix in floats.
using MusicMix = std::vector<float, MappedAllocator<float>>;
MusicMix MixMusic(const Score& score, int sampleRate);
// A measure of the work of mixing a score (samples made and added), to
// start the longest of several first.
double MixCost(const Score& score, int sampleRate);

}  // namespace engine::audio
