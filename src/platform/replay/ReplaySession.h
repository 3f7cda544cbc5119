// The replay this process records (--record) or plays (--replay): at most
// one of each, set up by the app before the first scene and driven by its
// frame loop, one call before and one after every Engine::Frame. Recording
// listens to Input; playing feeds Input from the replay and gives the loop
// each frame's recorded delta, so nothing but the replay decides the play.
//
// Game code reads the replay's start state here (and writes its outcome)
// from its start and exit hooks; nothing else needs to know a replay runs.
#pragma once

#include "platform/replay/Replay.h"

namespace engine {

class ReplaySession {
 public:
  // The header of the replay being recorded (null when not recording); its
  // frames are coded as they come and are in RecordedBytes.
  static Replay* recording();
  // The replay file of what was recorded so far ("" when not recording).
  static std::string RecordedBytes();
  static size_t framesRecorded();
  // A run's own replay, recorded beside the play's while the play records:
  // it starts with the frame after StartRun and holds the frames until the
  // one EndRun is called in (the frame that leaves the run's scene). Null /
  // "" when no run is being recorded.
  static Replay* run();
  static std::string RunBytes();
  // The run recorded last, as it ended (null / "" until one ended).
  static Replay* endedRun();
  static std::string EndedRunBytes();
  static size_t endedRunFrames();
  // The header holds where the play stands now (it is taken before the
  // scene's objects are made, so it sees what they start from).
  static void StartRun(Replay header);
  static void EndRun();

  // The replay being played (null when none is).
  static const Replay* playing();
  // Frames of the replay played so far.
  static size_t framesPlayed();

  // ---- the app's side -----------------------------------------------------
  static void StartRecording(Replay header);
  static void StartPlaying(Replay replay);
  // Before a frame. Playing: presses the frame's interface elements, arms
  // its input and gives its delta; false once every frame was played.
  static bool BeforeFrame(float& dt);
  // After a frame: recording keeps what it consumed with its delta.
  static void AfterFrame(float dt);
  // Stops listening and feeding; what was recorded stays readable.
  static void Stop();
  // Forgets both (tests, a new engine).
  static void Reset();
};

}  // namespace engine
