/*
 * Looks up earned achievements by id and turns the whole record into JSON text and back. Encode
 * and Decode must use the same key names, since a key Decode does not find silently takes its
 * default.
 */
#include "profile/LogrosRecord.h"

#include <nlohmann/json.hpp>

namespace zupi {

using nlohmann::json;

const LogroEarned* LogrosRecord::Find(const std::string& id) const {
  for (const LogroEarned& e : earned)
    if (e.id == id) return &e;
  return nullptr;
}

LogroEarned* LogrosRecord::Find(const std::string& id) {
  return const_cast<LogroEarned*>(static_cast<const LogrosRecord&>(*this).Find(id));
}

std::string LogrosRecord::Encode() const {
  json heights = json::object();
  // JSON object keys are text, so the world number goes in as a string and Decode turns it back
  // with stoi.
  for (const auto& [world, metres] : bestHeight) heights[std::to_string(world)] = metres;
  json list = json::array();
  for (const LogroEarned& e : earned) list.push_back({{"id", e.id}, {"at", e.earnedAt}, {"kept", e.kept}});
  return json{{"runs", runs},         {"kills", kills},     {"diamantitos", diamantitos},
              {"powerUps", powerUps}, {"heights", heights}, {"earned", list}}
      .dump();
}

LogrosRecord LogrosRecord::Decode(const std::string& text) {
  LogrosRecord r;
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return r;
  try {
    r.runs = j.value("runs", 0);
    r.kills = j.value("kills", 0);
    r.diamantitos = j.value("diamantitos", 0);
    r.powerUps = j.value("powerUps", std::map<std::string, int>{});
    if (auto heights = j.find("heights"); heights != j.end() && heights->is_object())
      for (auto it = heights->begin(); it != heights->end(); ++it) r.bestHeight[std::stoi(it.key())] = it->get<int>();
    if (auto list = j.find("earned"); list != j.end() && list->is_array())
      for (const json& e : *list)
        r.earned.push_back({e.at("id").get<std::string>(), e.value("at", int64_t{0}), e.value("kept", false)});
  } catch (const std::exception&) {
    // A value of the wrong type, or a world key that is no number, throws. The half-filled r is
    // then dropped for an empty record, so totals are not mixed with defaults.
    return {};
  }
  return r;
}

}  // namespace zupi
