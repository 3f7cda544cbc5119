// The name a board row shows: the player's display name, or for one who never
// chose a name "Zupi_" and the start of the player id (an empty name would
// read as the board's separator row, and a mark in the climb would be blank).
// Whatever it answers is the player's own text: draw it with SetPlainText.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zupi {

// `row` is a board row of the service ("displayName", "playerId").
std::string BoardName(const nlohmann::json& row);

}  // namespace zupi
