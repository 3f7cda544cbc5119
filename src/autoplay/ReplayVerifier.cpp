/*
 * Decodes replay bytes, plays them through SimulateReplay and answers with the report that the
 * play's run end left in RunEnd::lastReport. Each step that fails returns "played" false with its
 * reason, so later steps can rely on the earlier ones. The report passes through a static, which
 * is why it is cleared before the play and read right after.
 */
#include "autoplay/ReplayVerifier.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "autoplay/ReplaySimulation.h"
#include "platform/replay/Replay.h"
#include "run/RunEnd.h"

namespace zupi {
namespace {

nlohmann::json NotPlayed(const std::string& why, bool otherBuild = false) {
  return {{"played", false}, {"why", why}, {"otherBuild", otherBuild}};
}

double ShortestFrame(const engine::Replay& replay) {
  float shortest = std::numeric_limits<float>::infinity();
  for (const engine::ReplayFrame& f : replay.frames) shortest = std::min(shortest, f.dt);
  return replay.frames.empty() ? 0.0 : double(shortest);
}

}  // namespace

nlohmann::json VerifyReplay(const std::string& replayBytes, int64_t budgetMs) {
  engine::Replay replay;
  std::string error;
  if (!engine::DecodeReplay(replayBytes, replay, error)) return NotPlayed("not a replay: " + error);
  // The one refusal marked otherBuild: the bytes decoded, but this build cannot play them.
  if (std::string why = engine::Replay::WhyNotPlayable(replay); !why.empty()) return NotPlayed(why, true);
  // Left by an earlier play; this play's run end sets it again.
  RunEnd::lastReport.clear();
  const auto start = std::chrono::steady_clock::now();
  if (!SimulateReplay(replay, {}, error)) return NotPlayed(error);
  const auto tookMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Checked once the play is over, so the budget does not cut a long play short. A play of exactly
  // budgetMs still counts.
  if (budgetMs > 0 && tookMs > budgetMs) {
    return NotPlayed("the play took " + std::to_string(tookMs) + " ms, beyond its " + std::to_string(budgetMs) + " ms");
  }
  const nlohmann::json report = nlohmann::json::parse(RunEnd::lastReport, nullptr, false);
  if (!report.is_object()) return NotPlayed("the replayed play ended no run");
  return {
      {"played", true}, {"report", report}, {"seconds", replay.Seconds()}, {"shortestFrame", ShortestFrame(replay)}};
}

}  // namespace zupi
