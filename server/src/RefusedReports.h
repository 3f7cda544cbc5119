// Run reports the service refused, kept for the operators' console: the
// newest kKeptRefusedReports, so that a flood of forged reports cannot grow
// the database. What is kept of a report is at most kRefusedReportBytes of
// its JSON text.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "Storage.h"

namespace zupi::backend {

inline constexpr std::int64_t kKeptRefusedReports = 1000;
inline constexpr std::size_t kRefusedReportBytes = 2048;

// Keeps one refusal in a transaction of its own; a failure to keep it is
// logged and never reaches the player's answer.
void KeepRefusedReport(Storage& storage, const std::string& playerId, const std::string& error,
                       const std::string& message, const nlohmann::json& report, std::int64_t now);

}  // namespace zupi::backend
