// What the console's parts share: reading SQL cells into answers, and the
// reason every state-changing action carries.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zupi::backend {

inline std::int64_t ToInt(const std::optional<std::string>& cell) { return cell ? std::stoll(*cell) : 0; }
inline std::string ToText(const std::optional<std::string>& cell) { return cell.value_or(""); }
inline nlohmann::json ToJson(const std::optional<std::string>& cell) {
  return cell ? nlohmann::json(*cell) : nlohmann::json(nullptr);
}

// A ServiceError (InvalidRequest) unless `reason` holds 1 to 500 bytes of printable text.
void CheckReason(const std::string& reason);

}  // namespace zupi::backend
