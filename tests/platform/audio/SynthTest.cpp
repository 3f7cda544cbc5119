/*
 * Renders small JSON effect definitions through Effect() and measures the samples, because the
 * sound itself cannot be compared with a reference. Length, peak, zero crossings and RMS stand in
 * for duration, loudness limit, pitch and envelope. Measuring windows are given in seconds and sit
 * inside the stretch of the envelope or pitch pattern being tested. Faulty definitions go through
 * the same helper and must end in a DefinitionError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "AudioTestUtil.h"
#include "platform/audio/SynthJson.h"

using namespace audiotest;
using engine::audio::DefinitionError;

namespace {

// `seconds` is worked out by hand from the definition. Ten repeats 0.05 s apart of a 0.1 s sound
// last 9 * 0.05 + 0.1 = 0.55 s; three echoes 0.15 s apart after a 0.2 s sound end at 0.65 s. A
// rest takes up a step like a note does.
struct LengthCase {
  const char* label;
  const char* json;
  double seconds;
};

// Clips whose length follows from their envelopes, expansions and echoes.
const LengthCase kLengthCases[] = {
    {"envelope", R"({"voices":[{"env":{"attack":0.01,"decay":0.1,"hold":0.2,"release":0.09}}]})", 0.4},
    {"late start", R"({"voices":[{"start":0.5,"env":{"attack":0.01,"decay":0.09,"release":0.1}}]})", 0.7},
    {"notes with a rest",
     R"({"voices":[{"notes":"C5 . E5 G5","step":0.1,"env":{"attack":0.01,"decay":0.05,"release":0.04}}]})", 0.4},
    {"repeat",
     R"({"voices":[{"wave":"noise","freq":8000,"env":{"attack":0.01,"decay":0.04,"release":0.05},"repeat":{"count":10,"interval":0.05}}]})",
     0.55},
    {"echo",
     R"({"voices":[{"wave":"sine","env":{"attack":0.01,"decay":0.09,"release":0.1},"echo":{"delay":0.15,"count":3}}]})",
     0.65},
    {"longest voice wins",
     R"({"voices":[{"env":{"decay":0.1}},{"wave":"saw","start":0.2,"env":{"decay":0.5,"release":0.3}}]})", 1.002},
};

TEST(Synth, EffectLengthFollowsItsDefinition) {
  for (const LengthCase& c : kLengthCases) {
    const engine::audio::Pcm pcm = Effect(c.json);
    EXPECT_EQ(pcm.channels, 1) << c.label;
    // Two samples of slack for rounding times to whole frames.
    EXPECT_NEAR(pcm.LengthSeconds(), c.seconds, 2.0 / kRate) << c.label;
  }
}

// Loud, resonant, stacked voices: the quantiser must scale them to the asked
// peak without ever touching the rails, and every clip starts and ends silent.
TEST(Synth, EffectsHitTheirPeakWithoutClippingAndFadeAtBothEnds) {
  const char* loud[] = {
      R"({"peak":1.0,"voices":[{"wave":"square","gain":40},{"wave":"saw","gain":40,"freq":55},{"wave":"noise","gain":40,"freq":30000}]})",
      R"({"peak":0.5,"voices":[{"wave":"saw","freq":110,"lowpass":{"cutoff":400,"resonance":0.95,"sweep":3},"env":{"decay":0.5}}]})",
      R"({"peak":0.9,"voices":[{"wave":"triangle","freq":2000,"slide":-80,"highpass":{"cutoff":3000,"sweep":-4}},{"wave":"sine","freq":50,"env":{"attack":0,"release":0}}]})",
  };
  // Matches `loud` by index and repeats the "peak" written in each definition.
  const float peaks[] = {1.0f, 0.5f, 0.9f};
  for (std::size_t i = 0; i < std::size(loud); ++i) {
    const engine::audio::Pcm pcm = Effect(loud[i]);
    // Holds even for a peak of 1.0, which therefore has to land just under full scale.
    EXPECT_LT(Peak(pcm), 32767) << i;
    EXPECT_NEAR(Peak(pcm) / 32767.0, peaks[i], 0.01) << i;
    // The last definition has a voice with zero attack and release, so its edges cannot rely on
    // the envelope to be quiet.
    EXPECT_LT(std::abs(pcm.samples.front()), 50) << i;
    EXPECT_LT(std::abs(pcm.samples.back()), 50) << i;
  }
}

TEST(Synth, PitchFollowsNoteSlideAndArpeggio) {
  // A sine crosses zero twice per cycle.
  const auto a4 =
      Effect(R"({"voices":[{"wave":"sine","note":"A4","env":{"attack":0.01,"decay":0,"sustain":1,"hold":1}}]})");
  EXPECT_NEAR(ZeroCrossings(a4, 0.1, 0.9), 2 * 440 * 0.8, 4);

  // One octave per second up: the last tenth is twice as high as the first.
  const auto slide = Effect(
      R"({"voices":[{"wave":"sine","freq":300,"slide":12,"env":{"attack":0.01,"decay":0,"sustain":1,"hold":1}}]})");
  // The windows are centred on 0.05 s and 0.95 s, about 62 and 116 crossings, so one crossing more
  // or less stays within the tolerance.
  const double ratio = static_cast<double>(ZeroCrossings(slide, 0.9, 1.0)) / ZeroCrossings(slide, 0.0, 0.1);
  EXPECT_NEAR(ratio, std::exp2(0.9), 0.1);  // 2^0.95 / 2^0.05

  const auto arp = Effect(
      R"({"voices":[{"wave":"sine","freq":400,"arp":{"steps":[0,12],"interval":0.5},"env":{"attack":0.01,"decay":0,"sustain":1,"hold":1}}]})");
  // Each arpeggio step lasts 0.5 s, so the first window hears only 400 Hz (about 240 crossings)
  // and the second only the octave above (about 480).
  EXPECT_NEAR(ZeroCrossings(arp, 0.6, 0.9), 2 * ZeroCrossings(arp, 0.1, 0.4), 4);
}

TEST(Synth, EnvelopeShapesLoudnessOverTime) {
  const auto pcm = Effect(
      R"({"voices":[{"wave":"square","env":{"attack":0.2,"decay":0.2,"sustain":0.25,"hold":0.4,"release":0.2,"curve":1}}]})");
  // The attack peaks at 0.2 s, the decay ends at 0.4 s, the hold at 0.8 s and the release at 1.0
  // s. A square wave's RMS follows its level, so held / top reads the sustain directly.
  const double rising = Rms(pcm, 0.0, 0.05), top = Rms(pcm, 0.18, 0.22), held = Rms(pcm, 0.45, 0.75);
  EXPECT_LT(rising, top * 0.3);
  EXPECT_NEAR(held / top, 0.25, 0.05);
  EXPECT_LT(Rms(pcm, 0.95, 1.0), held * 0.3);
}

TEST(Synth, SameDefinitionRendersTheSameSamples) {
  const char* noisy =
      R"({"voices":[{"wave":"noise","freq":5000,"env":{"decay":0.3}},{"wave":"sine","repeat":{"count":5,"interval":0.03,"jitter":0.01,"pitchJitter":5}}]})";
  // Noise and jitter must come out alike in two separate renders, so neither may depend on state
  // left by an earlier one.
  EXPECT_EQ(Effect(noisy).samples, Effect(noisy).samples);
}

TEST(Synth, NoteNames) {
  EXPECT_FLOAT_EQ(engine::audio::NoteFrequency("A4", 2), 440.0f);
  EXPECT_NEAR(engine::audio::NoteFrequency("C#5", 3), 554.37f, 0.01f);
  EXPECT_NEAR(engine::audio::NoteFrequency("Eb3", 3), 155.56f, 0.01f);
  EXPECT_NEAR(engine::audio::NoteFrequency("C10", 3), 16744.0f, 1.0f);
  // Zero reports a name that does not parse: unknown letter, missing octave, trailing character,
  // lower case.
  for (const char* bad : {"H4", "A", "C#", "A4x", "a4"})
    EXPECT_EQ(engine::audio::NoteFrequency(bad, std::strlen(bad)), 0.0f) << bad;
}

TEST(Synth, MalformedDefinitionsNameTheFault) {
  struct Bad {
    const char* json;
    const char* mentions;
  };
  // One fault per entry, with the word its message must contain. The last gives a step but no
  // notes to space out.
  const Bad cases[] = {
      {R"({"voices":[{"env":{"atack":0.1}}]})", "atack"},
      {R"({"voices":[{"wave":"sqare"}]})", "sqare"},
      {R"({"voices":[{"notes":"C5 H5"}]})", "H5"},
      {R"({"voices":[]})", "voices"},
      {R"({"peak":2,"voices":[{}]})", "peak"},
      {R"({"voices":[{"freq":"high"}]})", "freq"},
      {R"({"voices":[{"repeat":{"count":0}}]})", "repeat"},
      {R"({"voices":[{"step":0.1}]})", "step"},
  };
  for (const Bad& c : cases) {
    try {
      Effect(c.json);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const DefinitionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
