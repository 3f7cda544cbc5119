/*
 * Asks the service for the heights reached in one world and turns its JSON answer into BoardHeight
 * rows for the caller's callback.
 */
#include "online/BoardHeights.h"

#include <nlohmann/json.hpp>

#include "online/Backend.h"
#include "online/BoardNames.h"
#include "platform/Log.h"

namespace zupi {

bool BoardHeights::Ask(int world, OnRows done) {
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c) return false;
  c->ReadBoardHeights(world, [done = std::move(done)](const engine::backend::Answer& a) {
    // Ask has already returned true by now, so a caller must not count on done being called: a
    // failed answer ends in this warning.
    if (!a.ok) {
      engine::Debug::LogWarning("Las alturas del ranking no llegaron: " + Backend::ErrorReport(a));
      return;
    }
    done(FromAnswer(a.data));
  });
  return true;
}

std::vector<BoardHeight> BoardHeights::FromAnswer(const nlohmann::json& answer) {
  std::vector<BoardHeight> out;
  auto rows = answer.find("rows");
  if (rows == answer.end() || !rows->is_array()) return out;
  for (const nlohmann::json& row : *rows) {
    if (!row.is_object()) continue;
    auto height = row.find("height"), position = row.find("position"), id = row.find("playerId");
    // Height may be any number, but position must be stored as an integer, so a row with position
    // 2.0 is skipped. A skipped row does not stop the ones after it.
    if (height == row.end() || !height->is_number() || position == row.end() || !position->is_number_integer() ||
        id == row.end() || !id->is_string())
      continue;
    out.push_back({position->get<int>(), id->get<std::string>(), BoardName(row), height->get<float>()});
  }
  return out;
}

}  // namespace zupi
