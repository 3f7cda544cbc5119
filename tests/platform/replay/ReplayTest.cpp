// The replay file: what goes in comes out, frame for frame and bit for bit
// (a run's clocks and random sequence too);
// steady play costs almost nothing; a damaged, cut or padded file is refused
// rather than played wrongly; and another build's replay says so.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Random.h"
#include "platform/replay/Replay.h"

namespace {

using engine::FrameInput;
using engine::Replay;
using engine::ReplayFrame;

ReplayFrame Steady(float tilt = 0.25f) {
  ReplayFrame f;
  f.dt = 1.f / 60.f;
  f.input.tilt = tilt;
  return f;
}

// A short play with every kind of event, and values a lossy coding would bend.
Replay Sample() {
  Replay r;
  r.version = Replay::CurrentVersion();
  r.scene = "ForestLevelAutoGenerator";
  r.seed = 4000000000u;
  r.adSettings = "fill=1,delay=0.5";
  r.startState = R"({"numItemsBones":3})";
  r.outcome = R"({"points":120})";
  for (int i = 0; i < 30; ++i) r.frames.push_back(Steady());
  ReplayFrame tap = Steady(-0.123456789f);
  tap.input.touches = {{0, 0, {270.5f, 768.25f}}, {3, 1, {-0.f, 1e-30f}}};
  r.frames.push_back(tap);
  ReplayFrame keys = Steady(std::nextafter(-0.123456789f, 1.f));
  keys.dt = 0.0371f;  // a slow frame in a window
  keys.input.keys = {{1, true}, {7, false}};
  keys.input.buttons = {{0, true}};
  keys.input.presses = {"CanvasHUD/TopBar/btnPause", "CanvasHUD/panelHUD/modalWindowContinue/btnNo"};
  r.frames.push_back(keys);
  for (int i = 0; i < 5; ++i) r.frames.push_back(Steady(0.1f * static_cast<float>(i)));
  return r;
}

// A run's own replay: where its session stood, in values only exact bits keep.
Replay RunInSession() {
  Replay r = Sample();
  r.midSession = true;
  r.clocks.time = 612.3456789012345;
  r.clocks.unscaledTime = 700.0000000001;
  r.clocks.deltaTime = 1.f / 60.f;
  r.clocks.unscaledDeltaTime = 1.f / 59.f;
  r.clocks.timeScale = 0;
  r.clocks.fixedAccumulator = 0.019999999;
  r.clocks.frameCount = 42017;
  r.random = {{1u, 0xFFFFFFFFu, 0x9E3779B9u, 7u}, false, true, 4000000000u, 123u, 17u};
  r.adState = "1 11400714819323198485 rewardedVideo";
  return r;
}

TEST(ReplayTest, WhatIsWrittenIsReadBackExactly) {
  for (const Replay& r : {Sample(), RunInSession(), Replay{}}) {
    Replay back;
    std::string error;
    ASSERT_TRUE(engine::DecodeReplay(engine::EncodeReplay(r), back, error)) << error;
    EXPECT_EQ(back, r);
  }
}

TEST(ReplayTest, UnchangingFramesCostNearlyNothing) {
  Replay r = Sample();
  const size_t base = engine::EncodeReplay(r).size();
  r.frames.insert(r.frames.end(), 60 * 60, r.frames.back());
  EXPECT_LE(engine::EncodeReplay(r).size(), base + 3) << "a minute of the same input is one count";
  // A tilt that moves every frame (a hand on a phone) still fits a minute in a few kilobytes.
  Replay moving;
  for (int i = 0; i < 60 * 60; ++i) moving.frames.push_back(Steady(0.4f * std::sin(static_cast<float>(i) / 20)));
  EXPECT_LE(engine::EncodeReplay(moving).size(), 32u * 1024);
}

TEST(ReplayTest, ADamagedCutOrPaddedFileIsRefused) {
  const std::string bytes = engine::EncodeReplay(Sample());
  Replay out;
  std::string error;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string changed = bytes;
    changed[i] = static_cast<char>(changed[i] ^ 0x10);
    EXPECT_FALSE(engine::DecodeReplay(changed, out, error)) << "byte " << i << " changed";
  }
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(engine::DecodeReplay(bytes.substr(0, n), out, error)) << "cut to " << n;
  EXPECT_FALSE(engine::DecodeReplay(bytes + '\0', out, error));
  EXPECT_FALSE(engine::DecodeReplay("not a replay at all", out, error));
  EXPECT_FALSE(error.empty());
}

TEST(ReplayTest, OnlyTheBuildThatRecordedItPlaysIt) {
  Replay r = Sample();
  EXPECT_EQ(Replay::WhyNotPlayable(r), "");
  r.version = "0.9.0";
  EXPECT_NE(Replay::WhyNotPlayable(r).find("0.9.0"), std::string::npos);
}

// A play without a fixed seed derives one per InitState from a base: runs
// differ, the same base gives the same draws (also before the first
// InitState), and a seed forced afterwards wins again.
TEST(ReplayTest, DerivedSeedsRepeatFromTheirBaseAndGiveWayToAForcedSeed) {
  using engine::Random;
  auto draws = [] {
    std::vector<uint32_t> d{Random::NextUInt()};
    for (uint32_t asked : {7u, 7u, 99u}) {
      Random::InitState(asked);
      d.push_back(Random::lastSeed());
      d.push_back(Random::NextUInt());
    }
    return d;
  };
  Random::DeriveSeeds(12345);
  const std::vector<uint32_t> first = draws();
  Random::DeriveSeeds(12345);
  EXPECT_EQ(draws(), first);
  EXPECT_NE(first[1], first[3]) << "two runs of one play get seeds of their own";
  Random::ForceSeed(5);
  Random::InitState(7);
  EXPECT_EQ(Random::lastSeed(), 5u);
  Random::ClearForcedSeed();
  Random::InitState(7);
  EXPECT_EQ(Random::lastSeed(), 7u);
}

}  // namespace
