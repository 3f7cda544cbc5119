/*
 * Sends run openings and outbox entries to the service one after another. Flush picks what goes
 * next, Send puts it on the connection, and OnAnswer removes the entry or leaves it waiting, then
 * flushes again when the queue can move on. A 401 leads to LoginAgain, whose successful login
 * calls Flush and so resumes the work. The static fields hold what is under way between these
 * callbacks.
 */
#include "online/OutboxSender.h"

#include <nlohmann/json.hpp>
#include <random>

#include "online/Backend.h"
#include "online/ProfileSync.h"
#include "platform/Log.h"
#include "profile/DailyRun.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using engine::backend::Answer;
using P = ProfsAndPrefs;

std::string OutboxSender::NewRunId() {
  // Not the game's random sequence: a seed must lay out the same level whatever the ids.
  static std::random_device device;
  static const char* hex = "0123456789abcdef";
  std::string id = "g";
  for (int i = 0; i < 24; ++i) id += hex[device() % 16];
  return id;
}

void OutboxSender::QueueRunEnd(const nlohmann::json& report, const std::string& runId, int64_t diamantitos,
                               bool replayToCome) {
  engine::Debug::Log("Outbox: run " + runId + " changed the balance by " + std::to_string(diamantitos));
  // The report is queued before the balance change, so it is sent first. The change gets its own
  // request id, the run id plus ".di", and names the run in "ref".
  Outbox::Add({Outbox::Kind::runReport, runId, report.dump(), 0, replayToCome ? "replay" : ""});
  if (diamantitos != 0) {
    nlohmann::json change = {{"reason", "run"}, {"ref", runId}, {"amount", diamantitos}};
    Outbox::Add({Outbox::Kind::diamantitosChange, runId + ".di", change.dump(), diamantitos, ""});
  }
}

void OutboxSender::OpenRun(const std::string& runId, std::function<void(const nlohmann::json&)> opened,
                           nlohmann::json daily) {
  openingRunId = runId;
  onOpened = std::move(opened);
  openingDaily = std::move(daily);
  SendOpening();
}

void OutboxSender::SendOpening() {
  std::string runId = openingRunId;
  Backend::WhenOnline([&](engine::backend::Client& c) {
    c.StartRun(
        [runId](const Answer& a) {
          // The id was copied when sending, so an answer to an earlier opening is recognised and
          // cannot clear or complete the newer one.
          if (runId != openingRunId) return;  // a later run's opening replaced it
          // openingRunId stays set here, which makes Flush send the opening again after the new
          // login.
          if (!a.ok && a.error.status == 401) {
            LoginAgain();
            return;
          }
          // Must be cleared before the Flush below, which would otherwise send the same opening
          // again. Any failure other than 401 gives the opening up and lets the outbox go on.
          openingRunId.clear();
          if (!a.ok) {
            engine::Debug::Log("StartRun kO: " + Backend::ErrorReport(a));
          } else {
            loginsLeft = kLogins;
            if (a.data.value("runId", "") == runId && onOpened) onOpened(a.data);
          }
          onOpened = {};
          openingDaily = nullptr;
          Flush();
        },
        runId, openingDaily);
  });
}

void OutboxSender::LoginAgain() {
  // Starting from 3, three calls start a login and the fourth does nothing. An opened run or a
  // delivered entry refills the count.
  if (loginsLeft-- <= 0) return;
  P::m_isLoginOk = false;
  ProfileSync::StartLogin();
}

void OutboxSender::Flush() {
  if (!openingRunId.empty() && P::m_isLoginOk) {
    SendOpening();
    return;
  }
  // An entry counts as on its way only while the client it went through is the current one. After
  // the connection is replaced the pointers differ and the entry is sent again.
  if (sentThrough && sentThrough == Backend::Client()) return;
  sentThrough = nullptr;
  if (Outbox::Empty()) {
    // The flag limits the inventory read to once per emptied outbox; without it every Flush on an
    // empty outbox would ask again.
    if (deliveredSinceRead) {
      deliveredSinceRead = false;
      ProfileSync::DownloadPlayerInventoryAsync();
    }
    return;
  }
  if (!Outbox::FirstReady()) return;  // sent once what it waits for is there
  Outbox::Entry first = Outbox::Entries().front();
  Backend::WhenOnline([&](engine::backend::Client& c) {
    sentThrough = &c;
    engine::Debug::Log("Outbox: sending " + first.requestId);
    Send(c, first);
  });
}

void OutboxSender::Send(engine::backend::Client& c, const Outbox::Entry& entry) {
  nlohmann::json body = nlohmann::json::parse(entry.body, nullptr, false);
  // The entry is captured by value, because its answer comes back after the outbox may have
  // changed.
  auto done = [entry](const Answer& a) { OnAnswer(entry, a); };
  if (entry.kind == Outbox::Kind::runReport) {
    if (body.is_object()) body["requestId"] = entry.requestId;
    c.RunCloudFunction("UpdatePartidaData", body, Backend::FunctionWritesEvent("UpdatePartidaData"), done);
    return;
  }
  c.ChangeDiamantitos(entry.requestId, body.value("reason", ""), body.value("ref", ""), body.value("amount", 0), done);
}

OutboxSender::Outcome OutboxSender::Judge(const Outbox::Entry& entry, const Answer& a, std::string& why) {
  if (a.ok) {
    auto e = a.data.find("error");
    // A cloud function can report its own error inside an answer that is otherwise ok, so a run
    // report needs this second look.
    if (entry.kind == Outbox::Kind::runReport && e != a.data.end() && !e->is_null()) {
      why = e->dump();
      return Outcome::refused;
    }
    return Outcome::delivered;
  }
  why = Backend::ErrorReport(a);
  if (a.error.status == 401) return Outcome::loginAgain;
  // Unreachable, overloaded or failing: the service may answer it later.
  if (a.error.status == 0 || a.error.status == 429 || a.error.status >= 500) return Outcome::retryLater;
  // What remains is final: a 403 drops the entry, whereas a 503 was kept for later above.
  return Outcome::refused;
}

// A daily challenge run's report says whether it entered the day's board.
void OutboxSender::ReportDelivered(const Outbox::Entry& entry, const engine::backend::Answer& a) {
  nlohmann::json body = nlohmann::json::parse(entry.body, nullptr, false);
  if (!body.is_object() || !body.contains("daily")) return;
  const nlohmann::json& result = a.data.contains("result") && a.data["result"].is_object() ? a.data["result"] : a.data;
  DailyRun::ReportAnswered(result.value("daily", ""));
}

void OutboxSender::OnAnswer(const Outbox::Entry& entry, const Answer& a) {
  // Cleared first, or the Flush at the end would take this entry as still on its way and send
  // nothing.
  sentThrough = nullptr;
  std::string why;
  switch (Judge(entry, a, why)) {
    case Outcome::delivered:
      deliveredSinceRead = true;
      loginsLeft = kLogins;
      if (entry.kind == Outbox::Kind::runReport) ReportDelivered(entry, a);
      Outbox::Remove(entry.requestId, entry.kind);
      break;
    case Outcome::refused:
      engine::Debug::LogWarning("Outbox: the service refused " + entry.requestId + ", dropped: " + why);
      ++dropped;
      Outbox::Remove(entry.requestId, entry.kind);
      break;
    case Outcome::retryLater:
      engine::Debug::Log("Outbox: " + entry.requestId + " waits for the service: " + why);
      // Returns without Flush, which would send the same entry again at once; it stays first in
      // the outbox.
      return;
    case Outcome::loginAgain:
      engine::Debug::Log("Outbox: the session ended; logging in again to send " + entry.requestId);
      LoginAgain();
      return;
  }
  Flush();
}

}  // namespace zupi
