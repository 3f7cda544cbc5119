/*
 * Holds the queue of undelivered requests in memory and copies it to and from one JSON array in
 * the store. Add and SetField touch memory only, while Remove also writes the store. Entries are
 * found by request id and kind together, and the array keeps the order of the queue, which
 * FirstReady depends on.
 */
#include "profile/Outbox.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

const char* KindName(Outbox::Kind k) { return k == Outbox::Kind::runReport ? "report" : "change"; }

nlohmann::json ToJson(const Outbox::Entry& e) {
  return {{"kind", KindName(e.kind)}, {"requestId", e.requestId}, {"body", e.body}, {"diamantitos", e.diamantitos}};
}

// An entry this game cannot read (a damaged value) is skipped, never guessed at.
bool FromJson(const nlohmann::json& j, Outbox::Entry& e) {
  // Each contains() comes before its j[...], because reading a missing key of a const JSON object
  // is undefined.
  if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string() || !j.contains("requestId") ||
      !j["requestId"].is_string() || !j.contains("body") || !j["body"].is_string())
    return false;
  std::string kind = j["kind"].get<std::string>();
  if (kind != "report" && kind != "change") return false;
  e.kind = kind == "report" ? Outbox::Kind::runReport : Outbox::Kind::diamantitosChange;
  e.requestId = j["requestId"].get<std::string>();
  e.body = j["body"].get<std::string>();
  e.diamantitos = j.value("diamantitos", int64_t{0});
  return true;
}

}  // namespace

void Outbox::Add(Entry entry) { entries.push_back(std::move(entry)); }

int64_t Outbox::PendingDiamantitos() {
  int64_t sum = 0;
  // Signed sum: entries of 50 and -20 leave 30 pending.
  for (const Entry& e : entries) sum += e.diamantitos;
  return sum;
}

void Outbox::Remove(const std::string& requestId, Kind kind) {
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const Entry& e) { return e.requestId == requestId && e.kind == kind; });
  if (it == entries.end()) return;
  entries.erase(it);
  engine::KeyValueStore& s = ProfsAndPrefs::Store();
  engine::KeyValueStore::Batch oneTransaction(s);
  WriteTo(s);
}

void Outbox::SetField(const std::string& requestId, Kind kind, const std::string& key, const std::string& value) {
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const Entry& e) { return e.requestId == requestId && e.kind == kind; });
  if (it == entries.end()) return;  // already delivered
  // Cleared before the body is parsed, so an entry whose body is not a JSON object is still
  // released and does not hold up the queue.
  if (it->awaits == key) it->awaits.clear();
  nlohmann::json body = nlohmann::json::parse(it->body, nullptr, false);
  if (!body.is_object()) return;
  body[key] = value;
  it->body = body.dump();
}

void Outbox::StopAwaiting(const std::string& requestId, Kind kind) {
  for (Entry& e : entries)
    if (e.requestId == requestId && e.kind == kind) e.awaits.clear();
}

void Outbox::ReadFrom(engine::KeyValueStore& s) {
  entries.clear();
  // A missing key reads as "[]", an empty queue, and logs nothing. Damaged text gives a discarded
  // value, which is not an array and ends in the error below.
  nlohmann::json list = nlohmann::json::parse(s.GetString(kStoreKey, "[]"), nullptr, false);
  if (!list.is_array()) {
    engine::Debug::LogError("Outbox: the stored outbox is unreadable; it is left out");
    return;
  }
  for (const auto& j : list) {
    Entry e;
    if (FromJson(j, e))
      entries.push_back(std::move(e));
    else
      engine::Debug::LogError("Outbox: an unreadable entry is left out: " + j.dump().substr(0, 200));
  }
}

void Outbox::WriteTo(engine::KeyValueStore& s) {
  if (entries.empty()) {
    // An empty queue is stored as no key at all, which ReadFrom takes as an empty list. Without
    // the delete, the last delivered entry would come back at the next load.
    s.DeleteKey(kStoreKey);
    return;
  }
  nlohmann::json list = nlohmann::json::array();
  for (const Entry& e : entries) list.push_back(ToJson(e));
  s.SetString(kStoreKey, list.dump());
}

}  // namespace zupi
