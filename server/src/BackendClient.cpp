/*
 * Carries each request from Send to its callback through one shared State. Send appends a job and
 * raises inFlight; the worker thread, or the BeginNextAsync chain when there is no worker, takes
 * jobs from the front and has them exchanged. Record turns the status and body into a
 * BackendAnswer, updates the session and queues the answer, and Poll takes the answers out and
 * runs their callbacks. The helpers for the single routes just shape a JSON body and call Send.
 * One mutex guards the queues, the session and the notes, and it is not held during an exchange or
 * a callback.
 */
#include "BackendClient.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "Sha256.h"

namespace zupi::backend {

using nlohmann::json;

struct BackendClient::State {
  struct Job {
    std::string route;
    std::string body;
    BackendCallback done;
  };
  struct Done {
    BackendAnswer answer;
    BackendCallback done;
  };

  mutable std::mutex mutex;
  std::condition_variable wake;
  // Record signals it and WaitAnswered waits on it; mutable because WaitAnswered is const.
  mutable std::condition_variable answered;
  std::deque<Job> queue;
  std::deque<Done> answers;
  // Counts a request from Send until Poll takes its answer. With three sent and one answered it is
  // 3, while answers holds 1.
  std::size_t inFlight = 0;
  bool stopping = false;
  // Without a worker: whether a request is with the transport now.
  bool async = false;
  // Keeps the path without a worker to one request at a time: set under the lock when a job is
  // taken, cleared once its answer is recorded.
  bool exchanging = false;
  bool reachable = true;
  std::string token;
  std::string playerId;
  std::vector<std::string> notes;
  std::thread worker;
};

namespace {

// The parse is told not to throw, so a broken body becomes a discarded value that is not an
// object. Success needs both status 200 and an object: a 200 with "[]" ends as "BadAnswer". With
// status 0 the body is the transport's own text and becomes the message.
BackendAnswer ToAnswer(int status, const std::string& body) {
  BackendAnswer a;
  json j = json::parse(body, nullptr, false);
  if (status == 200 && j.is_object()) {
    a.ok = true;
    a.data = std::move(j);
    return a;
  }
  a.error.status = status;
  if (j.is_object() && j.contains("error") && j["error"].is_object()) {
    const json& e = j["error"];
    a.error.code = e.value("code", 0);
    a.error.name = e.value("name", "");
    a.error.message = e.value("message", "");
  } else {
    a.error.name = status == 0 ? "Unreachable" : "BadAnswer";
    a.error.message = status == 0 ? body : "the service answered something that is not JSON";
  }
  return a;
}

}  // namespace

BackendClient::BackendClient() : state_(std::make_unique<State>()) {}

// A second stop after the subclass's own does nothing, as a joined thread is no longer joinable.
// Destroying a std::thread that is still joinable would end the process.
BackendClient::~BackendClient() { StopWorker(); }

void BackendClient::StartWorker() {
  state_->worker = std::thread([this] {
    State& s = *state_;
    for (;;) {
      State::Job job;
      std::string token;
      {
        std::unique_lock lock(s.mutex);
        s.wake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        // Tested before the queue is touched, so jobs still waiting at the stop are dropped
        // unsent.
        if (s.stopping) return;
        job = std::move(s.queue.front());
        s.queue.pop_front();
        // Read when the job is taken, not when it was sent: a request queued right behind a login
        // goes out with the token that login brought.
        token = s.token;
      }
      // Runs without the lock, so a slow exchange does not hold up Send or Poll.
      Record(job.route, std::move(job.done), Exchange(job.route, job.body, token));
    }
  });
}

void BackendClient::Record(const std::string& route, BackendCallback done, const Exchanged& ex) {
  State& s = *state_;
  BackendAnswer answer = ToAnswer(ex.status, ex.body);
  std::lock_guard lock(s.mutex);
  s.reachable = ex.status != 0;
  // The session changes under the same lock that queues the answer, and before the next job is
  // taken, so both the callback and the next request see it.
  if (answer.ok && route == "login") {
    s.token = answer.data.value("sessionToken", "");
    s.playerId = answer.data.value("playerId", "");
  }
  // Only the token goes; PlayerId still gives the last player.
  if (answer.ok && route == "logout") s.token.clear();
  s.answers.push_back({std::move(answer), std::move(done)});
  s.answered.notify_all();
}

void BackendClient::StartAsync() { state_->async = true; }

void BackendClient::BeginExchange(const std::string& route, const std::string& body, const std::string& token,
                                  Finished finished) {
  finished(Exchange(route, body, token));
}

void BackendClient::BeginNextAsync() {
  State& s = *state_;
  State::Job job;
  std::string token;
  {
    std::lock_guard lock(s.mutex);
    if (s.exchanging || s.queue.empty()) return;
    s.exchanging = true;
    job = std::move(s.queue.front());
    s.queue.pop_front();
    token = s.token;
  }
  // The callback may run after this function has returned, so it owns a copy of the route and the
  // moved callback instead of pointing into the local job.
  const std::string route = job.route;
  BeginExchange(route, job.body, token, [this, route, done = std::move(job.done)](const Exchanged& ex) mutable {
    // Record takes the mutex itself and must finish before the lock below. It also comes before
    // exchanging is cleared, so that the next request cannot start with the old session.
    Record(route, std::move(done), ex);
    {
      std::lock_guard lock(state_->mutex);
      state_->exchanging = false;
    }
    BeginNextAsync();
  });
}

void BackendClient::StopWorker() {
  {
    // Set under the mutex: otherwise the worker could find it false, miss the notification and
    // sleep on while join waits for it.
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  if (state_->worker.joinable()) state_->worker.join();
}

void BackendClient::Send(const std::string& route, const json& body, BackendCallback done) {
  {
    std::lock_guard lock(state_->mutex);
    // dump throws on text that is not UTF-8; that happens before the count is raised, so no
    // request is left pending without a job.
    state_->queue.push_back({route, body.dump(), std::move(done)});
    ++state_->inFlight;
  }
  state_->wake.notify_one();
  // Does nothing while an exchange is under way; its completion takes the next job.
  if (state_->async) BeginNextAsync();
}

int BackendClient::Poll() {
  std::deque<State::Done> ready;
  {
    std::lock_guard lock(state_->mutex);
    // The swap empties the shared queue, so the callbacks run without the lock and may call Send
    // or Pending. Answers that arrive meanwhile wait for the next Poll.
    ready.swap(state_->answers);
    state_->inFlight -= ready.size();
  }
  for (auto& d : ready) {
    if (d.done) d.done(d.answer);
  }
  return int(ready.size());
}

bool BackendClient::WaitAnswered(double seconds) const {
  std::unique_lock lock(state_->mutex);
  // With nothing in flight this is true at once (0 >= 0); with two sent and one answered, 1 >= 2
  // keeps it waiting.
  return state_->answered.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [&] { return state_->answers.size() >= state_->inFlight; });
}

std::size_t BackendClient::Pending() const {
  std::lock_guard lock(state_->mutex);
  return state_->inFlight;
}

bool BackendClient::HasSession() const {
  std::lock_guard lock(state_->mutex);
  return !state_->token.empty();
}

bool BackendClient::Reachable() const {
  std::lock_guard lock(state_->mutex);
  return state_->reachable;
}

std::string BackendClient::PlayerId() const {
  std::lock_guard lock(state_->mutex);
  return state_->playerId;
}

void BackendClient::OfferLocalAccount(const LocalAccount&) {}

std::vector<std::string> BackendClient::TakeNotes() {
  std::lock_guard lock(state_->mutex);
  return std::exchange(state_->notes, {});
}

void BackendClient::AddNote(std::string line) {
  std::lock_guard lock(state_->mutex);
  state_->notes.push_back(std::move(line));
}

// ---- one helper per route ------------------------------------------------------

void BackendClient::Login(const std::string& deviceId, bool createAccount, bool getProfile, BackendCallback done) {
  Send("login", {{"deviceId", deviceId}, {"createAccount", createAccount}, {"includeProfile", getProfile}},
       std::move(done));
}

void BackendClient::ReadTitleData(const std::vector<std::string>& keys, BackendCallback done) {
  Send("title-data", {{"keys", keys}}, std::move(done));
}

void BackendClient::ReadCatalog(BackendCallback done) { Send("catalog", json::object(), std::move(done)); }

void BackendClient::ReadInventory(BackendCallback done) { Send("inventory", json::object(), std::move(done)); }

void BackendClient::Purchase(const std::string& itemId, const std::string& currency, std::int64_t price,
                             std::string requestId, BackendCallback done) {
  // The caller is not told the id made here, so one that may have to retry must pass its own.
  if (requestId.empty()) requestId = RandomHex(16);
  Send("purchase", {{"itemId", itemId}, {"currency", currency}, {"price", price}, {"requestId", requestId}},
       std::move(done));
}

void BackendClient::Consume(const std::string& instanceId, std::int64_t count, BackendCallback done) {
  Send("consume", {{"instanceId", instanceId}, {"count", count}}, std::move(done));
}

void BackendClient::ReadPlayerData(const std::vector<std::string>& keys, BackendCallback done) {
  json body = json::object();
  if (!keys.empty()) body["keys"] = keys;
  Send("player-data-read", body, std::move(done));
}

void BackendClient::WritePlayerData(const std::vector<std::pair<std::string, std::optional<std::string>>>& values,
                                    BackendCallback done) {
  json data = json::object();
  // Null asks for removal; an empty string is sent as a value like any other.
  for (const auto& [key, value] : values) data[key] = value ? json(*value) : json(nullptr);
  Send("player-data-write", {{"data", data}}, std::move(done));
}

void BackendClient::ChangeDisplayName(const std::string& name, BackendCallback done) {
  Send("display-name", {{"displayName", name}}, std::move(done));
}

void BackendClient::FindAccountByName(const std::string& displayName, BackendCallback done) {
  Send("account-by-name", {{"displayName", displayName}}, std::move(done));
}

void BackendClient::SetAvatarUrl(const std::string& url, BackendCallback done) {
  Send("avatar", {{"avatarUrl", url}}, std::move(done));
}

void BackendClient::WritePlayerEvent(const std::string& eventName, json body, BackendCallback done) {
  Send("player-event", {{"name", eventName}, {"body", std::move(body)}}, std::move(done));
}

void BackendClient::ReadLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                                    BackendCallback done) {
  Send("leaderboard-top", {{"statistic", statistic}, {"start", startPosition}, {"count", maxResults}}, std::move(done));
}

void BackendClient::ReadLeaderboardAround(const std::string& statistic, int maxResults, BackendCallback done) {
  Send("leaderboard-around", {{"statistic", statistic}, {"count", maxResults}}, std::move(done));
}

void BackendClient::ReadBoardHeights(int world, BackendCallback done) {
  Send("leaderboard-heights", {{"world", world}}, std::move(done));
}

void BackendClient::ReadAdPlacements(const std::string& appId, const std::string& placementName, BackendCallback done) {
  Send("ad-placements", {{"appId", appId}, {"placementName", placementName}}, std::move(done));
}

void BackendClient::ReportAdActivity(const std::string& placementId, const std::string& rewardId,
                                     const std::string& activity, BackendCallback done) {
  Send("ad-activity", {{"placementId", placementId}, {"rewardId", rewardId}, {"activity", activity}}, std::move(done));
}

void BackendClient::RewardAdView(const std::string& placementId, const std::string& rewardId, BackendCallback done) {
  Send("ad-reward", {{"placementId", placementId}, {"rewardId", rewardId}}, std::move(done));
}

void BackendClient::RunCloudFunction(const std::string& name, json args, bool generateEvent, BackendCallback done) {
  Send("cloud-function", {{"function", name}, {"args", std::move(args)}, {"playerEvent", generateEvent}},
       std::move(done));
}

void BackendClient::StartRun(BackendCallback done, const std::string& runId, json daily) {
  json body = json::object();
  if (!runId.empty()) body["runId"] = runId;
  if (!daily.is_null()) body["daily"] = std::move(daily);
  Send("run-start", std::move(body), std::move(done));
}

void BackendClient::ChangeDiamantitos(const std::string& requestId, const std::string& reason, const std::string& ref,
                                      std::int64_t amount, BackendCallback done) {
  Send("balance-change", {{"requestId", requestId}, {"reason", reason}, {"ref", ref}, {"amount", amount}},
       std::move(done));
}

void BackendClient::Logout(BackendCallback done) { Send("logout", json::object(), std::move(done)); }

}  // namespace zupi::backend
