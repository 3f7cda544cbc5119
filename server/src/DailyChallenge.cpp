/*
 * Hashes a UTC day number into that day's seed and world, and maps the day to its board's name and
 * back, taking only a name that its own day would print again.
 */
#include "DailyChallenge.h"

#include <chrono>
#include <cstdio>

#include "Text.h"

namespace zupi::backend {
namespace {

constexpr const char* kDailyPrefix = "daily.";

std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

DailyChallenge DailyChallengeOf(std::int64_t utcDay) {
  std::uint64_t h = SplitMix64(static_cast<std::uint64_t>(utcDay));
  auto seed = static_cast<std::uint32_t>(h);
  return {utcDay, seed == 0 ? 1u : seed, static_cast<int>((h >> 32) % kEndlessWorlds)};
}

std::string DailyBoardName(std::int64_t utcDay) { return kDailyPrefix + GameDate(utcDay); }

std::optional<std::int64_t> DailyBoardDay(const std::string& statistic) {
  std::string prefix = kDailyPrefix;
  if (statistic.rfind(prefix, 0) != 0) return std::nullopt;
  std::string date = statistic.substr(prefix.size());
  if (!IsGameDate(date)) return std::nullopt;
  // Only the canonical spelling of a real date names a board ("2027.01.03" does not).
  unsigned y = 0, m = 0, d = 0;
  if (std::sscanf(date.c_str(), "%u.%u.%u", &y, &m, &d) != 3) return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year(static_cast<int>(y)), month(m), day(d)};
  // A date such as 2027.2.30 must stop here, since sys_days would carry it over to March 2.
  if (!ymd.ok()) return std::nullopt;
  std::int64_t utcDay = sys_days(ymd).time_since_epoch().count();
  // sscanf accepts leading zeros and ignores what follows the third number, so printing the day
  // again is what catches another spelling.
  if (GameDate(utcDay) != date) return std::nullopt;
  return utcDay;
}

}  // namespace zupi::backend
