/*
 * Picks the name to show for a board row, reading absent or non-text fields as empty.
 */
#include "online/BoardNames.h"

#include <nlohmann/json.hpp>

namespace zupi {

namespace {
std::string TextOf(const nlohmann::json& row, const char* key) {
  auto it = row.find(key);
  return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::string BoardName(const nlohmann::json& row) {
  std::string name = TextOf(row, "displayName");
  // An id starting "abcdef0123" gives "Zupi_abcdef01"; a shorter id is used whole.
  return name.empty() ? "Zupi_" + TextOf(row, "playerId").substr(0, 8) : name;
}

}  // namespace zupi
