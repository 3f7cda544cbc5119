// Delivers the outbox (profile/Outbox.h) to the service: the first entry at
// a time, in order, each answer sending the next. An answered entry leaves
// the outbox; one the service refuses (a report it will not credit, a change
// it cannot read) is logged with the reason and dropped, never sent forever;
// one that could not reach the service waits for the next Flush (the next
// login, the next run's end). A session another login ended is logged in
// again first. An entry still awaiting a field (a run report its replay)
// holds the outbox until it comes. Once the outbox is empty the inventory is
// read again, so the balance shown is the service's. The opening of a run
// goes the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/backend/Connection.h"
#include "profile/Outbox.h"

namespace zupi {

class OutboxSender {
 public:
  OutboxSender() = delete;

  // Sends the first entry when logged in and none is on its way.
  static void Flush();
  // The end of a run: its report and what it changed of the balance go into
  // the outbox, durable with the profile's next Save (the run's own, which
  // then flushes), so the balance saved and the change to deliver agree.
  // With `replayToCome` the report waits for its "replay" field (Outbox::SetField).
  static void QueueRunEnd(const nlohmann::json& report, const std::string& runId, int64_t diamantitos,
                          bool replayToCome = false);
  // A run id of the game's own, which the service accepts once, also for a
  // run it never heard of until its report.
  static std::string NewRunId();
  // Opens the run on the service as the hero starts it; `opened` runs when
  // the service answers that it did. A session another login ended is logged
  // in again and the opening sent again (before the outbox), so the run's
  // play is still counted from about its start.
  // A daily challenge run names the day's challenge (`daily`); `opened` gets
  // the service's answer, which says whether the attempt counts.
  static void OpenRun(const std::string& runId, std::function<void(const nlohmann::json&)> opened,
                      nlohmann::json daily = nullptr);

  // Entries dropped because the service refused them (tests).
  static inline int dropped = 0;
  // Start values: nothing on its way (the connection was replaced; tests).
  static void Reset() {
    sentThrough = nullptr;
    deliveredSinceRead = false;
    loginsLeft = kLogins;
    dropped = 0;
    openingRunId.clear();
    onOpened = {};
  }

 private:
  enum class Outcome { delivered, refused, retryLater, loginAgain };
  static void Send(engine::backend::Client& c, const Outbox::Entry& entry);
  static void ReportDelivered(const Outbox::Entry& entry, const engine::backend::Answer& a);
  static Outcome Judge(const Outbox::Entry& entry, const engine::backend::Answer& a, std::string& why);
  static void OnAnswer(const Outbox::Entry& entry, const engine::backend::Answer& a);
  static void SendOpening();
  static void LoginAgain();

  // The run whose opening waits for a new login (none: no opening waits).
  static inline std::string openingRunId;
  static inline std::function<void(const nlohmann::json&)> onOpened;
  static inline nlohmann::json openingDaily;

  // The client the entry on its way was sent through (none: nothing on its way).
  static inline engine::backend::Client* sentThrough = nullptr;
  static inline bool deliveredSinceRead = false;
  // New logins in a row, each after a session another login ended (two
  // processes of one device take turns), before the outbox waits instead.
  static constexpr int kLogins = 3;
  static inline int loginsLeft = kLogins;
};

}  // namespace zupi
