// Timed sequences: waits on both clocks, time scale 0, ownership.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Fields.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Runs timed sequences on a component that logs a word after each wait, so the last word shows how
// far a sequence has come. StartCoroutine runs a task up to its first wait, and the frames that
// the tests step through resume it once its clock or condition allows. The tests also end
// sequences by handle, through their object and by exceptions, and then look for leftovers in the
// scheduler's count.
class Sequencer : public Component {
  ZUPI_COMPONENT(Sequencer)
 public:
  std::vector<std::string> log;
  bool flag = false;

  Task Waits() {
    log.push_back("begin");
    co_await WaitForSeconds{0.5f};
    log.push_back("game0.5");
    co_await WaitForSecondsRealtime{0.5f};
    log.push_back("real0.5");
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("flag");
    co_await Inner();
    log.push_back("afterInner");
  }
  Task Inner() {
    co_await NextFrame{};
    log.push_back("inner");
  }
  // Waits a frame first, so the exception comes while the scheduler resumes the task and not
  // inside StartCoroutine.
  Task Thrower() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
  Task AwaitsAThrower() {
    log.push_back("begin");
    co_await Thrower();
    log.push_back("after");
  }
  Task CatchesAThrower() {
    try {
      co_await Thrower();
    } catch (const std::exception& e) {
      log.push_back(std::string("caught ") + e.what());
    }
    // Waiting again after the catch shows that the sequence can still be suspended and resumed
    // once it has handled an error.
    co_await NextFrame{};
    log.push_back("goes on");
  }
  // Waits before it logs, so starting it adds nothing and each frame adds one "tick".
  Task Forever() {
    for (;;) {
      co_await NextFrame{};
      log.push_back("tick");
    }
  }
};
ZUPI_REGISTER(Sequencer)

class CoroutineTest : public testsupport::EngineTest {
 protected:
  Sequencer* Make() { return world().CreateObject("s")->AddComponent<Sequencer>(); }
};

TEST_F(CoroutineTest, RunsAtOnceUntilTheFirstWaitThenFollowsTheClocks) {
  Sequencer* s = Make();
  s->StartCoroutine(s->Waits());
  EXPECT_EQ(s->log, (std::vector<std::string>{"begin"}));
  // 0.45 seconds falls short of the 0.5 second wait; the next 0.1 takes it past.
  RunFor(0.45f);
  EXPECT_EQ(s->log.size(), 1u);
  RunFor(0.1f);
  EXPECT_EQ(s->log.back(), "game0.5");
  // Real time runs while game time stands still.
  Time::SetTimeScale(0);
  eng->RunFrames(40);
  EXPECT_EQ(s->log.back(), "real0.5");
  Time::SetTimeScale(1);
  Step(5);
  // Both timed waits are over, but the sequence is held at WaitUntil for as long as the flag is
  // false.
  EXPECT_EQ(s->log.back(), "real0.5");
  s->flag = true;
  Step(1);
  EXPECT_EQ(s->log.back(), "flag");
  // Inner waits one frame of its own before it returns to Waits, which then logs "afterInner" and
  // ends.
  Step(2);
  EXPECT_EQ(s->log.back(), "afterInner");
  EXPECT_EQ(eng->scheduler().count(), 0u);
}

TEST_F(CoroutineTest, GameTimeWaitsFreezeAtTimeScaleZero) {
  Sequencer* s = Make();
  s->StartCoroutine(s->Waits());
  Time::SetTimeScale(0);
  eng->RunFrames(120);
  EXPECT_EQ(s->log.size(), 1u);
  Time::SetTimeScale(1);
  // None of the 0.5 seconds was used up during the pause, so the wait still needs its full length.
  RunFor(0.55f);
  EXPECT_EQ(s->log.back(), "game0.5");
}

TEST_F(CoroutineTest, StopByHandleAndStopAll) {
  Sequencer* s = Make();
  Coroutine c = s->StartCoroutine(s->Forever());
  Step(3);
  EXPECT_EQ(s->log.size(), 3u);
  EXPECT_TRUE(c.IsRunning());
  s->StopCoroutine(c);
  EXPECT_FALSE(c.IsRunning());
  Step(3);
  EXPECT_EQ(s->log.size(), 3u);
  s->StartCoroutine(s->Forever());
  s->StartCoroutine(s->Forever());
  // Both routines are stopped before a frame has passed, so the log stays at the 3 ticks of the
  // first one.
  s->StopAllCoroutines();
  Step(2);
  EXPECT_EQ(s->log.size(), 3u);
}

TEST_F(CoroutineTest, EndWithTheirObjectAndOnDeactivationButNotOnDisable) {
  Sequencer* s = Make();
  s->StartCoroutine(s->Forever());
  s->SetEnabled(false);  // a disabled component's routines go on
  Step(2);
  EXPECT_EQ(s->log.size(), 2u);
  // Unlike disabling the component, deactivating the object ends its routines at once, with no
  // frame in between.
  s->gameObject()->SetActive(false);
  EXPECT_EQ(eng->scheduler().count(), 0u);
  s->gameObject()->SetActive(true);
  s->SetEnabled(true);
  // Reactivation doesn't bring the old routine back, so a new one is started for the destruction
  // to end.
  s->StartCoroutine(s->Forever());
  Destroy(s->gameObject());
  Step(3);
  EXPECT_EQ(eng->scheduler().count(), 0u);
}

TEST_F(CoroutineTest, AnExceptionInAnAwaitedTaskReachesTheAwaitingOne) {
  Sequencer* s = Make();
  s->StartCoroutine(s->AwaitsAThrower());
  Step(3);
  EXPECT_EQ(s->log, (std::vector<std::string>{"begin"}));  // never resumed as if the child had finished
  // Two tasks are involved, but the failure is reported once, when it leaves the outermost one.
  EXPECT_EQ(Log::Count("Timed sequence failed: boom"), 1);
  EXPECT_EQ(eng->scheduler().count(), 0u);

  s->log.clear();
  // Removes the failure line of the first half, which would otherwise trip the Contains check
  // below.
  Log::ClearCaptured();
  s->StartCoroutine(s->CatchesAThrower());
  Step(3);
  EXPECT_EQ(s->log, (std::vector<std::string>{"caught boom", "goes on"}));
  EXPECT_FALSE(Log::Contains("Timed sequence failed"));
  EXPECT_EQ(eng->scheduler().count(), 0u);
}

TEST_F(CoroutineTest, EndOfFrameWaitResumesAfterRendering) {
  Sequencer* s = Make();
  // The object comes in as a parameter because a coroutine keeps copies of its parameters, while
  // captures live in the lambda object and are lost with it.
  auto t = [](Sequencer* self) -> Task {
    co_await WaitForEndOfFrame{};
    self->log.push_back("eof@" + std::to_string(Time::frameCount()));
  };
  s->StartCoroutine(t(s));
  Step(1);
  ASSERT_EQ(s->log.size(), 1u);
  // The frame number shows that the wait ended within the first frame and not at the start of the
  // second.
  EXPECT_EQ(s->log[0], "eof@1");
}

}  // namespace
