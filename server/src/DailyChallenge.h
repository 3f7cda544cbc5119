// The daily challenge ("Reto del día"): one endless world and one level seed
// per UTC day, the same on every device and at the service, and the board of
// that day's counted attempts.
//
// The challenge is a pure function of the day number (days since 1970-01-01,
// UTC): a splitmix64 scramble of it gives the seed (low 32 bits, never 0)
// and the world (the high 32 bits modulo the three worlds). It never reads a
// clock or a random state, so a device and the service agree on any day, and
// it must never change: players' boards of past days were played by it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zupi::backend {

// The endless worlds in the menu's order: city, forest, fairground.
inline constexpr int kEndlessWorlds = 3;

struct DailyChallenge {
  std::int64_t utcDay = 0;
  std::uint32_t seed = 1;
  int world = 0;
};

DailyChallenge DailyChallengeOf(std::int64_t utcDay);

// "daily.<year.month.day>": the statistic of a day's board. Each day is a
// board of its own, so today's starts empty at midnight and yesterday's stays.
std::string DailyBoardName(std::int64_t utcDay);
// The day a board name names, or none when it names no daily board.
std::optional<std::int64_t> DailyBoardDay(const std::string& statistic);

}  // namespace zupi::backend
