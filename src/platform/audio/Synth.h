// Synth: the game's sound generator. A Voice is one oscillator with pitch
// modulation, an amplitude envelope and optional filters; rendering is a pure
// function of the voice description and the sample rate (noise comes from the
// voice's own seed), so the same description always gives the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::audio {

enum class Wave { Square, Saw, Triangle, Sine, Noise };

// Attack rises linearly; decay falls to the sustain level; the level is held
// until the gate closes, then falls to zero over the release. `curve` bends
// decay and release (1 straight, 2 and more falls fast then tails off).
struct Envelope {
  float attack = 0.002f;
  float decay = 0.1f;
  float sustain = 0.0f;
  float hold = 0.0f;  // sustain time for one-shot voices (the gate is attack + decay + hold)
  float release = 0.02f;
  float curve = 2.0f;

  double Gate() const { return static_cast<double>(attack) + decay + hold; }
  double Length(double gate) const { return gate + release; }
  float LevelAt(double t, double gate) const;
};

// Cutoff in Hz (0 switches the filter off); sweep in octaves per second.
struct Filter {
  float cutoff = 0.0f;
  float sweep = 0.0f;
  float resonance = 0.0f;  // 0..0.95
  bool enabled() const { return cutoff > 0.0f; }
};

struct Vibrato {
  float depth = 0.0f;  // semitones
  float rate = 0.0f;   // Hz
  float delay = 0.0f;  // seconds before it starts
};

struct Tremolo {
  float depth = 0.0f;  // 0..1 of the level
  float rate = 0.0f;   // Hz
};

// Semitone offsets taken in turn every `interval` seconds; the last one stays
// unless `loop` is set.
struct Arpeggio {
  std::vector<float> steps;
  float interval = 0.0f;
  bool loop = false;
};

// Discrete copies of the voice, each `delay` later and `decay` times quieter.
struct Echo {
  float delay = 0.0f;
  float decay = 0.5f;
  int count = 0;
};

struct Voice {
  Wave wave = Wave::Square;
  double start = 0.0;  // seconds from the start of the clip
  float freq = 440.0f;
  float slide = 0.0f;       // semitones per second
  float slideAccel = 0.0f;  // semitones per second squared
  float freqMin = 20.0f;
  float freqMax = 20000.0f;
  float duty = 0.5f;       // square only
  float dutySweep = 0.0f;  // per second
  Vibrato vibrato;
  Tremolo tremolo;
  Arpeggio arp;
  Envelope env;
  Filter lowpass;
  Filter highpass;
  Echo echo;
  float gain = 1.0f;
  float pan = 0.0f;  // -1 left .. 1 right; used by music
  uint32_t seed = 1;

  // Length in seconds of the sound that starts at `start`, echoes included,
  // for a gate of `gate` seconds (one-shots use env.Gate()).
  double Length(double gate) const;
  double Length() const { return Length(env.Gate()); }
};

// Number of frames that RenderVoice writes for the given gate.
std::size_t VoiceFrames(const Voice& voice, double gate, int sampleRate);

// Adds the voice (from its own time 0, ignoring `start` and `pan`) into out,
// scaled by voice.gain; stops at the end of out. Returns frames written.
std::size_t RenderVoice(const Voice& voice, double gate, int sampleRate, std::span<float> out);

// Frequency of a note name such as "A4", "C#5" or "Eb3" (A4 = 440 Hz); 0 when
// the name is not a note.
float NoteFrequency(const char* name, std::size_t length);

}  // namespace engine::audio
