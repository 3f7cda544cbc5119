/*
 * Turns a Voice description into float samples that are added to the caller's buffer. RenderVoice
 * raises the envelope times to their minimums, then RenderDry passes each oscillator sample
 * through the enabled filters and multiplies it by level, tremolo and gain. Slow-moving values are
 * refreshed at control points and the level is interpolated between them. For a voice with echoes
 * the dry sound goes to a scratch buffer first and is then added once per tap. Oscillator and
 * filter state lives inside one RenderDry call, so renders share nothing but the constant sine
 * table.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Shortest fades that every voice gets, so no voice starts or stops with a
// step in the waveform (heard as a click) whatever its description says.
constexpr float kMinAttack = 0.001f;
constexpr float kMinRelease = 0.004f;

float Shape(float x, float curve) {  // 1 at x = 0 down to 0 at x = 1
  const float rest = 1.0f - std::clamp(x, 0.0f, 1.0f);
  // The exponents 1 to 3 are multiplied out to spare a pow per call; x = 0.25 with curve 2 gives
  // 0.75 * 0.75 = 0.5625.
  if (curve == 1.0f) return rest;
  if (curve == 2.0f) return rest * rest;
  if (curve == 3.0f) return rest * rest * rest;
  return std::pow(rest, curve);
}

// Correction that removes most of the aliasing of a hard edge at phase 0.
float PolyBlep(double phase, double dt) {
  // Within one sample after the edge the correction climbs from -1 to 0: dt = 0.1 and phase = 0.05
  // give x = 0.5 and -0.25. The signs suit a rising edge, so callers subtract it for a falling
  // one.
  if (phase < dt) {
    const double x = phase / dt;
    return static_cast<float>(x + x - x * x - 1.0);
  }
  // Within one sample before the edge it climbs from 0 to 1, the mirror image: phase 0.95 gives x
  // = -0.5 and +0.25.
  if (phase > 1.0 - dt) {
    const double x = (phase - 1.0) / dt;
    return static_cast<float>(x * x + x + x + 1.0);
  }
  return 0.0f;
}

// Sine by table lookup: std::sin per sample was the largest single cost of
// rendering the music; the interpolated table is accurate to about -100 dB.
class SineTable {
 public:
  static constexpr int kSize = 2048;
  SineTable() {
    // The loop includes kSize itself, because At reads entry i + 1 and i can be 2047.
    for (int i = 0; i <= kSize; ++i) values_[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
  }
  // Needs a phase in [0, 1); anything outside would index past the table. Phase 0.25 lands on
  // entry 512, the crest of the sine.
  float At(double phase) const {
    const double x = phase * kSize;
    const int i = static_cast<int>(x);
    const float frac = static_cast<float>(x - i);
    return values_[i] + (values_[i + 1] - values_[i]) * frac;
  }

 private:
  float values_[kSize + 1];
};

const SineTable& Sines() {
  // Built on the first call; C++ guarantees that this happens once even with several threads, and
  // afterwards the table is just read.
  static const SineTable table;
  return table;
}

// A xorshift generator: a state of 0 would stay 0 for good, so the state must start non-zero.
uint32_t NextRandom(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Keeps the top 24 bits, which a float holds exactly: 0 maps to -1, 8388608 to 0, and the largest
// value to just under 1.
float RandomSigned(uint32_t& state) { return static_cast<float>(NextRandom(state) >> 8) * (2.0f / 16777216.0f) - 1.0f; }

// Topology-preserving state-variable filter: stable under fast cutoff sweeps.
class StateVariableFilter {
 public:
  // Sets coefficients and leaves the integrator state alone, so a sweep can retune in the middle
  // of a sound without a jump.
  void Tune(double cutoff, float resonance, int sampleRate) {
    // The upper limit keeps tan away from its pole at half the sample rate; at 44100 Hz the cutoff
    // stops at 19845 Hz.
    const double fc = std::clamp(cutoff, 20.0, 0.45 * sampleRate);
    const double g = std::tan(std::numbers::pi * fc / sampleRate);
    // Damping runs from 2 with no resonance down to 0.1 at 0.95; it stays above 0 so the filter
    // cannot ring for ever.
    k_ = 2.0 - 2.0 * std::clamp(static_cast<double>(resonance), 0.0, 0.95);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  float LowPass(float in) {
    Step(in);
    return static_cast<float>(v2_);
  }
  float HighPass(float in) {
    Step(in);
    return static_cast<float>(in - k_ * v1_ - v2_);
  }

 private:
  // Advances the filter by one sample, leaving the band-pass in v1_ and the low-pass in v2_. Each
  // LowPass or HighPass call takes a step, so one instance can serve just one of the two outputs
  // per sample.
  void Step(double v0) {
    const double v3 = v0 - ic2_;
    v1_ = a1_ * ic1_ + a2_ * v3;
    v2_ = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1_ - ic1_;
    ic2_ = 2.0 * v2_ - ic2_;
  }
  double k_ = 2.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0, v1_ = 0.0, v2_ = 0.0;
};

class Oscillator {
 public:
  // Seed 0 is replaced because the generator could not leave it. One value is drawn at once so
  // that noise does not begin with a stretch of zeros.
  Oscillator(Wave wave, uint32_t seed) : wave_(wave), rng_(seed ? seed : 0x9e3779b9u) { noise_ = RandomSigned(rng_); }

  // Returns the value at the current phase and then advances by dt, the number of cycles per
  // sample.
  float Next(double dt, float duty) {
    float out = 0.0f;
    switch (wave_) {
      case Wave::Square: {
        // Centred on zero: a narrow pulse would otherwise carry a DC offset
        // that thumps at the start and end of the envelope.
        out = (phase_ < duty ? 1.0f : -1.0f) - (2.0f * duty - 1.0f);
        out += PolyBlep(phase_, dt);
        // Shifts the phase so that the falling edge at `duty` sits at 0, where PolyBlep expects an
        // edge: with duty 0.25, phase 0.25 becomes 0 and phase 0.1 becomes 0.85.
        double fall = phase_ + 1.0 - duty;
        if (fall >= 1.0) fall -= 1.0;
        out -= PolyBlep(fall, dt);
        break;
      }
      case Wave::Saw:
        // The saw drops from 1 to -1 at the wrap, a falling edge, hence the minus.
        out = static_cast<float>(2.0 * phase_ - 1.0) - PolyBlep(phase_, dt);
        break;
      case Wave::Triangle:
        // Runs from -1 at phase 0 to 1 at 0.5 and back; it has no step, so it needs no edge
        // correction.
        out = static_cast<float>(1.0 - 4.0 * std::abs(phase_ - 0.5));
        break;
      case Wave::Sine:
        out = Sines().At(phase_);
        break;
      case Wave::Noise:
        // A new random value twice per cycle: low frequencies give the
        // crunchy rumble of explosions, high ones plain hiss.
        noisePhase_ += 2.0 * dt;
        if (noisePhase_ >= 1.0) {
          // floor, not a plain minus 1, because 2 * dt can reach 2 for noise.
          noisePhase_ -= std::floor(noisePhase_);
          noise_ = RandomSigned(rng_);
        }
        out = noise_;
        break;
    }
    phase_ += dt;
    // Brings the phase back below 1, as the sine table and PolyBlep require.
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    return out;
  }

 private:
  Wave wave_;
  double phase_ = 0.0;
  double noisePhase_ = 0.0;
  uint32_t rng_;
  float noise_ = 0.0f;
};

double PitchOffset(const Voice& v, double t) {
  double semis = v.slide * t + 0.5 * v.slideAccel * t * t;
  // The sine is timed from the end of the delay, so vibrato enters at offset 0 without a jump in
  // pitch.
  if (v.vibrato.depth != 0.0f && t >= v.vibrato.delay) {
    semis += v.vibrato.depth * std::sin(kTwoPi * v.vibrato.rate * (t - v.vibrato.delay));
  }
  if (!v.arp.steps.empty() && v.arp.interval > 0.0f) {
    std::size_t index = static_cast<std::size_t>(t / v.arp.interval);
    // With three steps of 0.1 s, t = 0.35 gives index 3: a loop wraps to step 0, otherwise the
    // last step, 2, stays.
    index = v.arp.loop ? index % v.arp.steps.size() : std::min(index, v.arp.steps.size() - 1);
    semis += v.arp.steps[index];
  }
  return semis;
}

// Voice::Length and RenderVoice must both go through this, or the computed length would miss the
// lengthened release.
Envelope SafeEnvelope(Envelope env) {
  env.attack = std::max(env.attack, kMinAttack);
  env.release = std::max(env.release, kMinRelease);
  env.decay = std::max(env.decay, 0.0f);
  env.hold = std::max(env.hold, 0.0f);
  env.sustain = std::clamp(env.sustain, 0.0f, 1.0f);
  return env;
}

// Pitch, pulse width, tremolo and envelope change slowly next to the sample
// rate, so they are computed every few samples only.
constexpr std::size_t kControlInterval = 8;

// The dry voice, added into out from its first sample.
std::size_t RenderDry(const Voice& v, const Envelope& env, double gate, int sampleRate, std::span<float> out) {
  const std::size_t frames = std::min(out.size(), static_cast<std::size_t>(std::ceil(env.Length(gate) * sampleRate)));
  Oscillator osc(v.wave, v.seed);
  StateVariableFilter lowpass, highpass;
  const bool sweeping = v.lowpass.sweep != 0.0f || v.highpass.sweep != 0.0f;
  const double invRate = 1.0 / sampleRate;
  const double maxDt = v.wave == Wave::Noise ? 1.0 : 0.5;
  // A steady pitch needs its exp2 once, at sample 0, instead of at each control point.
  const bool steadyPitch = v.slide == 0.0f && v.slideAccel == 0.0f && v.vibrato.depth == 0.0f &&
                           (v.arp.steps.empty() || v.arp.interval <= 0.0f);
  double dt = 0.0;
  float duty = v.duty;
  float tremolo = 1.0f;
  // The level is interpolated between control points; the shortest attack
  // and release span several of them, so the ramps stay smooth.
  float level = 0.0f, levelStep = 0.0f;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) * invRate;
    if (i % kControlInterval == 0) {
      level = env.LevelAt(t, gate);
      // Aims at the level one interval ahead. The exact level is read again at the next control
      // point, so rounding does not build up.
      levelStep = (env.LevelAt(t + kControlInterval * invRate, gate) - level) / kControlInterval;
      if (i == 0 || !steadyPitch) {
        const double freq = std::clamp(v.freq * std::exp2(PitchOffset(v, t) / 12.0), static_cast<double>(v.freqMin),
                                       static_cast<double>(v.freqMax));
        dt = std::min(freq * invRate, maxDt);
      }
      // Retuning costs a tan and an exp2, so sweeps do it at every second control point; the
      // interval must stay a multiple of kControlInterval.
      if (i == 0 || (sweeping && i % (2 * kControlInterval) == 0)) {
        if (v.lowpass.enabled())
          lowpass.Tune(v.lowpass.cutoff * std::exp2(v.lowpass.sweep * t), v.lowpass.resonance, sampleRate);
        if (v.highpass.enabled())
          highpass.Tune(v.highpass.cutoff * std::exp2(v.highpass.sweep * t), v.highpass.resonance, sampleRate);
      }
      duty = std::clamp(v.duty + v.dutySweep * static_cast<float>(t), 0.05f, 0.95f);
      if (v.tremolo.depth > 0.0f) {
        // Starts at full level and dips to 1 - depth half a cycle later: depth 0.4 swings between
        // 1 and 0.6.
        tremolo = 1.0f - v.tremolo.depth * 0.5f * static_cast<float>(1.0 - std::cos(kTwoPi * v.tremolo.rate * t));
      }
    }
    float sample = osc.Next(dt, duty);
    if (v.lowpass.enabled()) sample = lowpass.LowPass(sample);
    if (v.highpass.enabled()) sample = highpass.HighPass(sample);
    out[i] += sample * level * tremolo * v.gain;
    level += levelStep;
  }
  return frames;
}

}  // namespace

// The release starts from whatever level the gate cut off, so a short note does not jump: attack
// 0.1 and gate 0.05 fade from 0.5. `hold` is not read here; it acts through the gate.
float Envelope::LevelAt(double t, double gate) const {
  auto beforeRelease = [this](double x) -> float {
    if (x < attack) return attack > 0.0f ? static_cast<float>(x / attack) : 1.0f;
    x -= attack;
    if (x < decay) return sustain + (1.0f - sustain) * Shape(static_cast<float>(x / decay), curve);
    return sustain;
  };
  if (t < 0.0) return 0.0f;
  if (t < gate) return beforeRelease(t);
  const double r = t - gate;
  // Also keeps a release of 0 from reaching the division below.
  if (r >= release) return 0.0f;
  return beforeRelease(gate) * Shape(static_cast<float>(r / release), curve);
}

double Voice::Length(double gate) const {
  const Envelope safe = SafeEnvelope(env);
  const int taps = std::max(echo.count, 0);
  return safe.Length(gate) + (echo.delay > 0.0f ? taps * static_cast<double>(echo.delay) : 0.0);
}

std::size_t VoiceFrames(const Voice& voice, double gate, int sampleRate) {
  return static_cast<std::size_t>(std::ceil(voice.Length(gate) * sampleRate)) + 1;
}

std::size_t RenderVoice(const Voice& voice, double gate, int sampleRate, std::span<float> out) {
  const Envelope env = SafeEnvelope(voice.env);
  if (voice.echo.count <= 0 || voice.echo.delay <= 0.0f) {
    return RenderDry(voice, env, gate, sampleRate, out);
  }
  // Zeroed because RenderDry adds. Echoes are copied from here and not from `out`, which may
  // already hold other voices.
  std::vector<float> dry(static_cast<std::size_t>(std::ceil(env.Length(gate) * sampleRate)) + 1, 0.0f);
  const std::size_t dryFrames = RenderDry(voice, env, gate, sampleRate, dry);
  const std::size_t step = static_cast<std::size_t>(std::lround(voice.echo.delay * sampleRate));
  std::size_t written = 0;
  float tapGain = 1.0f;
  // Tap 0 is the dry sound itself; with decay 0.5 the gains run 1, 0.5, 0.25.
  for (int tap = 0; tap <= voice.echo.count; ++tap, tapGain *= voice.echo.decay) {
    const std::size_t offset = step * static_cast<std::size_t>(tap);
    if (offset >= out.size()) break;
    const std::size_t n = std::min(dryFrames, out.size() - offset);
    for (std::size_t i = 0; i < n; ++i) out[offset + i] += dry[i] * tapGain;
    written = std::max(written, offset + n);
  }
  return written;
}

float NoteFrequency(const char* name, std::size_t length) {
  if (length < 2) return 0.0f;
  // Semitones from the A of the same octave. Octaves begin at C, so C to G lie below A and are
  // negative.
  static constexpr int kLetterSemis[] = {0, 2, -9, -7, -5, -4, -2};  // A B C D E F G
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return 0.0f;
  int semis = kLetterSemis[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semis;
    ++i;
  } else if (name[i] == 'b') {
    --semis;
    ++i;
  }
  // Refuses a name with an accidental but no octave, such as "C#".
  if (i >= length) return 0.0f;
  int octave = 0;
  for (; i < length; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0.0f;
    octave = octave * 10 + (name[i] - '0');
  }
  // "C#5" gives -9 + 1 + 12 = 4 semitones above A4, about 554.4 Hz.
  semis += (octave - 4) * 12;
  return static_cast<float>(440.0 * std::exp2(semis / 12.0));
}

}  // namespace engine::audio
