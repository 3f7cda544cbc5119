// What the service asks before a run report's score enters the board: the
// run's replay played again by the game's own simulation. The service never
// links game code; the answer comes from a verifier it is given (a pool of
// zupi-verify processes, or a function the game's in-process service injects).
//
// The verifier's answer is one JSON object. Played: {"played": true,
// "report": {the run report the replayed run made: points, height,
// timePlayed, numEnemiesKills}, "seconds": game time of the whole replay,
// "shortestFrame": its shortest frame delta, s}. Not played: {"played":
// false, "why": "..."}, with "otherBuild": true when the replay is of
// another build of the game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zupi::backend {

// Replay file bytes in, the verifier's answer out; a verifier that fails
// (dies, runs out of its time budget) answers played false with the reason.
using RunVerifier = std::function<nlohmann::json(const std::string& replayBytes)>;

// Why a run report's board entry is refused, as kept for the operators.
inline constexpr const char* kNoReplay = "NoReplay";
inline constexpr const char* kReplayUnreadable = "ReplayUnreadable";
inline constexpr const char* kReplayOtherBuild = "ReplayOtherBuild";
inline constexpr const char* kReplayNotPlayed = "ReplayNotPlayed";
inline constexpr const char* kReplayMismatch = "ReplayMismatch";
inline constexpr const char* kReplayTooFast = "ReplayTooFast";

// A frame shorter than this is no display's: many tiny frames would give the
// player more chances to react in the same game time.
inline constexpr double kShortestFrameSeconds = 1.0 / 500;

struct BoardVerdict {
  std::string refusal;  // empty: the score may enter the board
  std::string why;
};

// Where an endless run climbed, as its report says: the world (1..3) and the
// hero's highest point. Reports of older builds say neither.
struct ReportedClimb {
  std::int64_t world = 0;
  std::int64_t apex = 0;
};

// Compares the verifier's answer with the report's figures and the replay's
// own clock. `report` is the run report as read (points, height, timePlayed);
// with a `climb`, the replayed run must have climbed the same.
BoardVerdict JudgeReplay(const nlohmann::json& answer, std::int64_t points, std::int64_t height,
                         std::int64_t timePlayed, const std::optional<ReportedClimb>& climb = std::nullopt);

// The replay a run report carries, as text in its "replay" field.
bool DecodeBase64(const std::string& text, std::string& bytes);

}  // namespace zupi::backend
