// What the game still has to tell the service: run reports and Diamantitos
// changes that were not answered yet, in the order they happened.
//
// The outbox lives in the store under one key, written by the profile's Save
// in the same transaction as the profile, so the balance the profile keeps
// and the changes still to deliver always agree, whatever kills the process.
// An entry leaves when the service answered it (or refused it: see
// online/OutboxSender); each carries a request id the service applies once,
// so sending one again after a kill counts nothing twice.
//
// Static, used on the main thread; memory holds the same entries as the
// store once a Save or a Remove has written them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace zupi {

class Outbox {
 public:
  enum class Kind { runReport, diamantitosChange };
  struct Entry {
    Kind kind = Kind::runReport;
    std::string requestId;
    // The request as JSON text: a run report's record, or a change's
    // {"reason", "ref", "amount"}.
    std::string body;
    // What the entry changes the balance by, once delivered (changes only).
    int64_t diamantitos = 0;
    // A field still to come (a run report's replay, recorded a moment after
    // the report): the entry, and those after it, wait for it. Kept in memory
    // only, so an entry read back from the store after a restart goes without.
    std::string awaits;
    bool operator==(const Entry&) const = default;
  };

  static constexpr const char* kStoreKey = "outbox";

  // Queued in memory; durable at the next profile Save.
  static void Add(Entry entry);
  static const std::vector<Entry>& Entries() { return entries; }
  static bool Empty() { return entries.empty(); }
  // The Diamantitos of the changes the service has not answered yet: what a
  // balance read from the service still lacks.
  static int64_t PendingDiamantitos();
  // Sets one field of the request of a queued entry (durable at the next
  // Save); an entry awaiting it may go.
  static void SetField(const std::string& requestId, Kind kind, const std::string& key, const std::string& value);
  // The awaited field will not come (the run's scene was left without it): the entry goes without.
  static void StopAwaiting(const std::string& requestId, Kind kind);
  // Whether the first entry may be sent now.
  static bool FirstReady() { return !entries.empty() && entries.front().awaits.empty(); }
  // Forgets the first entry of this request id and writes the outbox at once.
  static void Remove(const std::string& requestId, Kind kind);

  static void ReadFrom(engine::KeyValueStore& s);
  static void WriteTo(engine::KeyValueStore& s);
  static void Reset() { entries.clear(); }

 private:
  static inline std::vector<Entry> entries;
};

}  // namespace zupi
