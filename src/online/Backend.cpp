/*
 * Wraps the game's backend requests so that they share one guard and one way of answering. A
 * request function hands SendOrReport a lambda, WhenOnline runs it at once if a client may be
 * used, and Deliver turns the two callbacks into the single one the client takes. The login is
 * tested before the connection, so a player without a login counts as skipped even when there is
 * no connection either.
 */
#include "online/Backend.h"

#include "platform/Log.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

using engine::backend::Answer;

// As WhenOnline, counting a skip for want of a login and reporting a missing
// connection as a failed call.
void SendOrReport(const Backend::OnError& error, const std::function<void(engine::backend::Client&)>& send) {
  // After a skip for want of a login neither callback runs, so a caller must not wait for one.
  switch (Backend::WhenOnline(send)) {
    case Backend::Reach::sent:
      break;
    case Backend::Reach::notLoggedIn:
      ++Backend::skippedOffline;
      break;
    case Backend::Reach::noConnection:
      if (error) error("no backend connection");
      break;
  }
}

engine::backend::Callback Deliver(Backend::OnResult ok, Backend::OnError error) {
  // The callbacks are moved into the lambda because the answer comes after the request function
  // has returned. Either may be empty, and its outcome is then dropped.
  return [ok = std::move(ok), error = std::move(error)](const Answer& a) {
    if (a.ok) {
      if (ok) ok(a.data);
    } else if (error) {
      error(Backend::ErrorReport(a));
    }
  };
}

}  // namespace

Backend::Reach Backend::WhenOnline(const std::function<void(engine::backend::Client&)>& send) {
  if (!ProfsAndPrefs::m_isLoginOk) return Reach::notLoggedIn;
  engine::backend::Client* c = Client();
  if (!c) return Reach::noConnection;
  send(*c);
  return Reach::sent;
}

engine::backend::Client* Backend::LoggedInClient() {
  engine::backend::Client* client = nullptr;
  // The pointer can be read on the next line because WhenOnline calls send before it returns; it
  // stays null when nothing was sent.
  WhenOnline([&](engine::backend::Client& c) { client = &c; });
  return client;
}

bool Backend::FunctionWritesEvent(const std::string& name) {
  return name == "UpdatePartidaData" || name == "UpdateDiamantitosToValue" || name == "adShowed" ||
         name == "adRejected" || name == "isAdDisponsable";
}

std::string Backend::ErrorReport(const Answer& a) {
  const auto& e = a.error;
  // Status 404 with code 12 gives "status 404, error 12 name: message".
  return "status " + std::to_string(e.status) + ", error " + std::to_string(e.code) + " " + e.name + ": " + e.message;
}

void Backend::ExecuteCloudScript(const std::string& functionName, const nlohmann::json& argument, OnResult ok,
                                 OnError error) {
  // Here error is both lent to SendOrReport and moved from in the lambda. That works because
  // SendOrReport reads it just when there is no connection, and in that case the lambda has not
  // run. Capturing by reference is enough for the same reason: the lambda is finished before this
  // function returns.
  SendOrReport(error, [&](engine::backend::Client& c) {
    c.RunCloudFunction(functionName, argument, FunctionWritesEvent(functionName),
                       Deliver(std::move(ok), std::move(error)));
  });
}

void Backend::RewardAdActivity(const std::string& placementId, const std::string& rewardId, OnResult ok,
                               OnError error) {
  SendOrReport(error, [&](engine::backend::Client& c) {
    c.RewardAdView(placementId, rewardId, Deliver(std::move(ok), std::move(error)));
  });
}

void Backend::ReportAdActivity(const std::string& placementId, const std::string& rewardId, const std::string& activity,
                               OnResult ok, OnError error) {
  SendOrReport(error, [&](engine::backend::Client& c) {
    c.ReportAdActivity(placementId, rewardId, activity, Deliver(std::move(ok), std::move(error)));
  });
}

void Backend::WritePlayerEvent(const std::string& eventName, const nlohmann::json& body, OnResult ok, OnError error) {
  SendOrReport(error, [&](engine::backend::Client& c) {
    c.WritePlayerEvent(eventName, body, Deliver(std::move(ok), std::move(error)));
  });
}

void Backend::StartRun(OnResult ok, OnError error, const std::string& runId, const nlohmann::json* daily) {
  SendOrReport(error, [&](engine::backend::Client& c) {
    // No daily challenge is passed on as a JSON null.
    c.StartRun(Deliver(std::move(ok), std::move(error)), runId, daily ? *daily : nlohmann::json());
  });
}

}  // namespace zupi
