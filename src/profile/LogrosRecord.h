// The player's achievements as the profile keeps them: the running totals
// they are measured by and the ones earned (when, and whether the service has
// kept it yet). One stored field of the profile, written as one JSON text
// under the key "logros".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zupi {

struct LogroEarned {
  std::string id;
  int64_t earnedAt = 0;  // seconds since 1970 (UTC)
  bool kept = false;     // the service has it
  bool operator==(const LogroEarned&) const = default;
};

struct LogrosRecord {
  int runs = 0;
  int kills = 0;
  int diamantitos = 0;
  std::map<std::string, int> powerUps;  // pickup type -> times used
  std::map<int, int> bestHeight;        // endless world (1..3) -> best whole metres
  std::vector<LogroEarned> earned;

  const LogroEarned* Find(const std::string& id) const;
  LogroEarned* Find(const std::string& id);

  std::string Encode() const;
  // Anything unreadable reads as an empty record.
  static LogrosRecord Decode(const std::string& text);
  bool operator==(const LogrosRecord&) const = default;
};

}  // namespace zupi
