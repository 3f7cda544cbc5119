#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AudioTestUtil.h"
#include "platform/audio/SynthJson.h"

using namespace audiotest;
using engine::audio::DefinitionError;
using engine::audio::ParseMusic;
using engine::audio::Score;

namespace {

// 120 bpm in sixteenths: a step is 0.125 s. The pad's last note rings far
// past the end of the loop, so the seam is only clean if its tail is folded
// back onto the start.
const char* kTrack = R"({
  "bpm": 120, "stepsPerBeat": 4, "peak": 0.6,
  "instruments": {
    "pad":  {"wave":"saw","pan":-0.5,"env":{"attack":0.05,"decay":0.2,"sustain":0.7,"release":1.5},"lowpass":{"cutoff":2000}},
    "kick": {"wave":"sine","freq":120,"slide":-60,"env":{"decay":0.15}},
    "bell": {"wave":"triangle","pan":0.5,"env":{"decay":0.3},"echo":{"delay":0.375,"count":4,"decay":0.6}}
  },
  "patterns": {
    "padA":  {"instrument":"pad", "steps":"C4+E4+G4 - - - - - - - | A3+C4+E4 - - - - - - -", "stepsPerToken":2},
    "padB":  {"instrument":"pad", "steps":"F3+A3+C4 - - - - - - G3+B3+D4", "stepsPerToken":1},
    "beat":  {"instrument":"kick","steps":"X . . . x . . ."},
    "bells": {"instrument":"bell","steps":"C6 E6 G6 C7", "stepsPerToken":4, "transpose":2}
  },
  "sections": { "A": ["padA","beat","bells"], "B": ["padB","beat"] },
  "order": ["A","A","B"]
})";

TEST(Music, LoopLengthIsTheSumOfItsSections) {
  const engine::audio::Pcm pcm = Music(kTrack);
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.Frames(), static_cast<std::size_t>((32 + 32 + 8) * 0.125 * kRate));
}

TEST(Music, LoopJoinsWithoutAJumpAndNeverClips) {
  const engine::audio::Pcm pcm = Music(kTrack);
  EXPECT_TRUE(SeamIsSmooth(pcm)) << "seam step " << SeamStep(pcm);
  EXPECT_LT(Peak(pcm), 32767);
  EXPECT_NEAR(Peak(pcm) / 32767.0, 0.6, 0.01);
  // The folded tail is really there: the loop does not start from silence.
  EXPECT_GT(std::abs(pcm.samples[0]) + std::abs(pcm.samples[1]), 100);
}

TEST(Music, PatternsHoldChordAndRepeatToFillTheirSection) {
  const Score score = ParseMusic(nlohmann::json::parse(kTrack), "test");
  ASSERT_EQ(score.sections.size(), 2u);
  const Score::Section& a = score.sections[0];
  EXPECT_EQ(a.steps, 32);  // padA: 16 tokens of two steps
  int kicks = 0, padNotes = 0, bells = 0;
  for (const Score::Note& n : a.notes) {
    const std::string& instrument = score.instruments[n.instrument].name;
    if (instrument == "pad") {
      ++padNotes;
      EXPECT_EQ(n.lengthSteps, 16);  // one token and seven holds, two steps each
    }
    kicks += instrument == "kick";
    bells += instrument == "bell";
  }
  EXPECT_EQ(padNotes, 6);  // two triads
  EXPECT_EQ(kicks, 8);     // the 8-step beat four times over
  EXPECT_EQ(bells, 8);     // the 16-step line twice
  const Score::Section& b = score.sections[1];
  EXPECT_EQ(b.steps, 8);
  EXPECT_EQ(score.TotalSteps(), 72);
}

TEST(Music, MalformedTracksNameTheFault) {
  struct Bad {
    const char* patch;  // JSON merge patch on the good track
    const char* mentions;
  };
  const Bad cases[] = {
      {R"({"patterns":{"beat":{"instrument":"snare"}}})", "snare"},
      {R"({"sections":{"B":["padB","drums"]}})", "drums"},
      {R"({"order":["A","C"]})", "order"},
      {R"({"patterns":{"beat":{"steps":"X . Q5"}}})", "Q5"},
      {R"({"instruments":{"kick":{"legato":0.5,"sustian":1}}})", "sustian"},
      {R"({"bpm":0})", "bpm"},
  };
  for (const Bad& c : cases) {
    nlohmann::json track = nlohmann::json::parse(kTrack);
    track.merge_patch(nlohmann::json::parse(c.patch));
    try {
      ParseMusic(track, "test");
      ADD_FAILURE() << "accepted " << c.patch;
    } catch (const DefinitionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
