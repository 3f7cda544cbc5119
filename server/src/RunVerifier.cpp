/*
 * Decides whether a run's score may enter the board by holding the verifier's answer against the
 * figures the player reported. JudgeReplay checks that the replay was played, then each figure,
 * then the shortest frame, and returns at the first failure; an empty refusal is the pass.
 * DecodeBase64 turns the text a report carries into the replay bytes a verifier takes.
 */
#include "RunVerifier.h"

#include <array>
#include <cmath>
#include <vector>

namespace zupi::backend {
namespace {

std::string Mismatch(const char* figure, std::int64_t reported, std::int64_t replayed) {
  return std::string(figure) + " " + std::to_string(reported) + " reported, " + std::to_string(replayed) +
         " in the replay";
}

}  // namespace

BoardVerdict JudgeReplay(const nlohmann::json& answer, std::int64_t points, std::int64_t height,
                         std::int64_t timePlayed, const std::optional<ReportedClimb>& climb) {
  if (!answer.is_object() || !answer.value("played", false)) {
    const std::string why = answer.is_object() ? answer.value("why", "no answer") : "no answer";
    return {answer.is_object() && answer.value("otherBuild", false) ? kReplayOtherBuild : kReplayNotPlayed, why};
  }
  const nlohmann::json report = answer.value("report", nlohmann::json());
  if (!report.is_object()) return {kReplayMismatch, "the replayed run made no run report"};
  struct Figure {
    const char* name;
    std::int64_t reported;
  };
  std::vector<Figure> figures = {{"points", points}, {"height", height}, {"timePlayed", timePlayed}};
  if (climb) figures.insert(figures.end(), {{"world", climb->world}, {"apex", climb->apex}});
  for (const Figure& f : figures) {
    std::int64_t replayed = report.value(f.name, std::int64_t{-1});
    // A replayed height or apex below zero counts as 0, so -3 matches a reported 0.
    if (std::string(f.name) == "height" || std::string(f.name) == "apex")
      replayed = std::max<std::int64_t>(0, replayed);
    if (replayed != f.reported) return {kReplayMismatch, Mismatch(f.name, f.reported, replayed)};
  }
  // The run's play time is held to the service's play clock; the whole
  // replay's frames must be ones a real display shows.
  const double shortest = answer.value("shortestFrame", 0.0);
  // An absent shortestFrame reads as 0 and is refused. NaN needs the isfinite test, because NaN <
  // 0.002 is false.
  if (!std::isfinite(shortest) || shortest < kShortestFrameSeconds) {
    return {kReplayTooFast, "a frame of " + std::to_string(shortest) + " s is shorter than any display's"};
  }
  return {};
}

bool DecodeBase64(const std::string& text, std::string& bytes) {
  static const std::array<int, 256> values = [] {
    std::array<int, 256> v{};
    v.fill(-1);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < alphabet.size(); ++i) v[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return v;
  }();
  bytes.clear();
  std::uint32_t bits = 0;
  int held = 0;
  // For "TWE=" `end` is 3. For "====" find_last_not_of gives npos, which wraps to 0 here, and the
  // padding test refuses it.
  size_t end = text.find_last_not_of('=') + 1;
  if (text.empty() || text.size() % 4 != 0 || text.size() - end > 2) return false;
  for (size_t i = 0; i < end; ++i) {
    const int v = values[static_cast<unsigned char>(text[i])];
    if (v < 0) return false;
    // Older bits fall off the top harmlessly, since only the low `held` bits are still needed.
    // "TWE" gives 18 bits: the two bytes "Ma", with the last 2 bits dropped.
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
    }
  }
  return true;
}

}  // namespace zupi::backend
