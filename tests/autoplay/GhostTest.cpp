// The ghost of the best endless run in a world: its track survives the trip
// to disk and back, the ghost climbs along it in step with the run's time,
// the run's own track is kept when it beats the world's best, and the
// options' "Fantasma" turns it all off.
#include <gtest/gtest.h>

#include <filesystem>

#include "autoplay/GhostTrack.h"
#include "autoplay/ReplayKeeper.h"
#include "autoplay/RunGhost.h"
#include "platform/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "profile/ProfsAndPrefs.h"
#include "support/GameFixture.h"

namespace {

using zupi::GhostTrack;

// A climb up and to the right, then across the side edge (x jumps from 1.2 to -1.2).
GhostTrack Climb(int points, int samples = 40) {
  GhostTrack t;
  t.points = points;
  for (int i = 0; i < samples; ++i) {
    const float x = i < samples - 5 ? 0.03f * i : -1.2f;
    t.Record(i * GhostTrack::kStep, {x, -1.f + 0.25f * i});
  }
  return t;
}

TEST(GhostTrackTest, SamplesEveryStepAndReadsBetweenThem) {
  GhostTrack t;
  // Frames of 1/60 s: one sample per 0.1 s however the frames fall; a long frame fills what it skipped.
  for (int frame = 0; frame <= 60; ++frame) t.Record(frame / 60.f, {frame / 60.f, 2.f * frame / 60.f});
  t.Record(1.35f, {5, 5});
  EXPECT_EQ(t.size(), 14u);
  EXPECT_NEAR(t.At(0.25f).x, 0.25f, 0.02f);
  EXPECT_NEAR(t.At(0.25f).y, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(t.At(-1).y, 0);
  EXPECT_FLOAT_EQ(t.At(99).y, 5) << "the last place once the run is over";
  EXPECT_FALSE(t.Over(1.3f));
  EXPECT_TRUE(t.Over(1.31f));
  EXPECT_FLOAT_EQ(t.HighestY(), 5);
}

TEST(GhostTrackTest, AWrapAcrossTheSideJumpsInsteadOfSweepingTheColumn) {
  const GhostTrack t = Climb(0);
  const float before = t.At(34 * GhostTrack::kStep).x;  // 1.02, the last sample on the right
  EXPECT_FLOAT_EQ(t.At(34.3f * GhostTrack::kStep).x, before);
  EXPECT_FLOAT_EQ(t.At(34.7f * GhostTrack::kStep).x, -1.2f);
}

TEST(GhostTrackTest, GoesToBytesAndBackAndRefusesDamagedOnes) {
  const GhostTrack t = Climb(-3 + 12345);
  const std::string bytes = t.Encode();
  EXPECT_LT(bytes.size(), 5 + 3 + 1 + 2 * 3 * t.size()) << "a few bytes a sample";
  GhostTrack back;
  ASSERT_TRUE(back.Decode(bytes));
  EXPECT_EQ(back.points, t.points);
  ASSERT_EQ(back.size(), t.size());
  for (float s = 0; s < 4; s += 0.05f) {
    EXPECT_NEAR(back.At(s).x, t.At(s).x, 1e-4f) << s;
    EXPECT_NEAR(back.At(s).y, t.At(s).y, 1e-4f) << s;
  }
  const std::string damaged[] = {"", "ZGT", "XGT1" + bytes.substr(4), bytes.substr(0, bytes.size() - 1), bytes + "x"};
  for (const std::string& d : damaged) {
    GhostTrack read = Climb(7);
    EXPECT_FALSE(read.Decode(d)) << d.size() << " bytes";
    EXPECT_TRUE(read.empty());
  }
}

class RunGhostTest : public testsupport::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    keeper = &eng->AddSystem<zupi::ReplayKeeper>(dataDir + "/replays");
    std::filesystem::create_directories(keeper->folder());
  }
  zupi::RunGhost* StartRun() {
    EXPECT_TRUE(eng->LoadSceneNow("LevelAutoGenerator"));
    Step();
    engine::GameObject* hud = world().FindWithTag("GameCanvasHud");
    return hud ? hud->GetComponent<zupi::RunGhost>() : nullptr;
  }
  engine::SpriteRenderer* GhostSprite() {
    engine::GameObject* g = world().Find("/Ghost");
    return g ? g->GetComponent<engine::SpriteRenderer>() : nullptr;
  }
  zupi::ReplayKeeper* keeper = nullptr;
};

TEST_F(RunGhostTest, TheGhostClimbsAlongTheBestTrackInStepWithTheRun) {
  const GhostTrack best = Climb(500);
  ASSERT_TRUE(best.Save(keeper->GhostFile("LevelAutoGenerator")));
  zupi::RunGhost* ghost = StartRun();
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->showing());
  engine::SpriteRenderer* sprite = GhostSprite();
  ASSERT_NE(sprite, nullptr);
  const auto* heroSprite = engine::FindWithTag("Player")->GetComponent<engine::SpriteRenderer>();
  for (int frames : {30, 60, 45}) {
    Step(frames);
    EXPECT_TRUE(sprite->enabled());
    const engine::Vector3 at = sprite->transform().position();
    // The run's own clock: the ghost is where the best run was as long into it (a frame either way).
    const float seconds = ghost->recorded().size() * GhostTrack::kStep;
    EXPECT_NEAR(at.y, best.At(seconds).y, 0.25f * 1.5f) << frames;
    EXPECT_FLOAT_EQ(sprite->color.a, 0.4f);
    EXPECT_EQ(sprite->sprite, heroSprite->sprite) << "it wears the hero's own picture";
  }
  EXPECT_TRUE(ghost->bestLine.get()->gameObject()->activeSelf());
  Step(120);
  EXPECT_FALSE(sprite->enabled()) << "gone once the best run had ended by now";
  EXPECT_EQ(sprite->gameObject()->GetComponent<engine::Collider2D>(), nullptr) << "a picture only: no body";
  EXPECT_EQ(sprite->gameObject()->GetComponent<engine::Rigidbody2D>(), nullptr);
}

TEST_F(RunGhostTest, OffInTheOptionsNothingShowsButTheRunIsStillRecorded) {
  ASSERT_TRUE(Climb(500).Save(keeper->GhostFile("LevelAutoGenerator")));
  zupi::ProfsAndPrefs::ghostOff = true;
  zupi::RunGhost* ghost = StartRun();
  ASSERT_NE(ghost, nullptr);
  Step(30);
  EXPECT_FALSE(ghost->showing());
  EXPECT_FALSE(GhostSprite()->enabled());
  EXPECT_FALSE(ghost->bestLine.get()->gameObject()->activeSelf());
  EXPECT_GE(ghost->recorded().size(), 5u);
}

TEST_F(RunGhostTest, ARunsTrackIsKeptOnlyWhenItBeatsTheWorldsBest) {
  const std::string file = keeper->GhostFile("ForestLevelAutoGenerator");
  struct Case {
    int points;
    int kept;
  } cases[] = {{300, 300}, {200, 300}, {300, 300}, {301, 301}};
  for (const Case& c : cases) {
    keeper->KeepGhostTrack("ForestLevelAutoGenerator", Climb(c.points, 10 + c.points % 7));
    GhostTrack kept;
    ASSERT_TRUE(kept.Load(file));
    EXPECT_EQ(kept.points, c.kept) << c.points;
  }
  EXPECT_FALSE(std::filesystem::exists(keeper->GhostFile("LevelAutoGenerator"))) << "each world its own";
  // A run left for the menu hands its track over.
  zupi::RunGhost* ghost = StartRun();
  ASSERT_NE(ghost, nullptr);
  Step(40);
  zupi::ProfsAndPrefs::currentPoints = 42;
  ASSERT_TRUE(eng->LoadSceneNow("MainMenu"));
  Step();
  GhostTrack kept;
  ASSERT_TRUE(kept.Load(keeper->GhostFile("LevelAutoGenerator")));
  EXPECT_EQ(kept.points, 42);
  EXPECT_GE(kept.size(), 6u);
}

}  // namespace
