/*
 * Keeps one backend client for the whole process and drives it from the game loop. Open builds a
 * client from settings and Use installs a finished one; the other calls act on whichever is
 * current and do nothing when there is none. Poll publishes the game clock, waits for answers in
 * lockstep mode, logs the client's notes and then lets it deliver answers. Drain repeats Poll
 * until nothing is pending or time runs out.
 */
#include "platform/backend/Connection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/backend/Transport.h"

namespace engine::backend {
namespace {

std::unique_ptr<Client>& Current() {
  static std::unique_ptr<Client> client;
  return client;
}

std::string& CurrentServer() {
  static std::string server;
  return server;
}

int64_t WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The game's unscaled clock in milliseconds, published by the main thread at
// every poll and read by the service's worker.
std::atomic<int64_t> gameClockMs{0};

bool lockstep = false;

}  // namespace

void Connection::Open(const ConnectionSettings& settings) {
  zupi::backend::BackendClientSettings s;
  s.serverAddress = settings.serverAddress;
  if (settings.dataFolder.empty()) {
    s.databasePath = ":memory:";
  } else {
    // With an error_code, a folder that cannot be created does not throw here.
    std::error_code ec;
    std::filesystem::create_directories(settings.dataFolder, ec);
    s.databasePath = (std::filesystem::path(settings.dataFolder) / kDatabaseFile).string();
  }
  s.dataDir = settings.titleDataFolder;
  s.titleId = settings.titleId;
  s.verifierPath = settings.verifierPath;
  // An empty address means no remote server; the game's clock is offered in that case alone.
  if (settings.clockFollowsGame && settings.serverAddress.empty()) {
    const int64_t openedAt = WallMs();
    const int64_t gameAtOpen = static_cast<int64_t>(Time::state().unscaledTime * 1000);
    // Set before the clock is handed over, so the difference starts at 0 instead of using a value
    // from an earlier connection. If the game then runs 60 s during 20 wall seconds, the clock
    // reads openedAt + 60 s.
    gameClockMs = gameAtOpen;
    // Never slower than the wall clock, never behind what the game has played.
    s.clock = [openedAt, gameAtOpen] { return std::max(WallMs(), openedAt + gameClockMs.load() - gameAtOpen); };
  }
  Current() = MakeTransport(s);
  CurrentServer() = settings.serverAddress;
}

void Connection::Use(std::unique_ptr<Client> client) {
  Current() = std::move(client);
  CurrentServer().clear();
}

void Connection::Close() {
  Current().reset();
  // Lockstep does not carry over to the next connection.
  lockstep = false;
  CurrentServer().clear();
}

void Connection::SetLockstep(bool on) { lockstep = on; }

// Returns the milliseconds spent waiting. A timeout is logged and the game goes on.
double Connection::AwaitLockstep() {
  if (!lockstep || !Current()) return 0;
  auto start = std::chrono::steady_clock::now();
  if (!Current()->WaitAnswered(30.0)) Log::Write(LogLevel::Warning, "backend: an answer is late");
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Connection::IsOpen() { return Current() != nullptr; }

Client* Connection::client() { return Current().get(); }

int Connection::Poll() {
  if (!Current()) return 0;
  // Published before the wait below, so the worker sees the current game time while it answers.
  gameClockMs = static_cast<int64_t>(Time::state().unscaledTime * 1000);
  if (lockstep && !Current()->WaitAnswered(30.0)) Log::Write(LogLevel::Warning, "backend: an answer is late");
  // The notes come before the answers, which may act on what they report.
  for (const std::string& note : Current()->TakeNotes()) Log::Write(LogLevel::Warning, note);
  return Current()->Poll();
}

bool Connection::Drain(double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The client is looked up afresh on each pass because a callback may have closed it; a closed
  // connection counts as drained.
  while (Current() && Current()->Pending() > 0) {
    // A callback may close the connection or send a follow-up request.
    if (Poll() == 0) {
      // The deadline is tested just when a poll delivered nothing, so even 0 seconds allows one
      // poll, and a steady flow of answers can run past it.
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

bool Connection::Reachable() { return Current() && Current()->Reachable(); }

const std::string& Connection::serverAddress() { return CurrentServer(); }

// The value from the last Poll or Open, not a live reading.
int64_t Connection::GameClockMs() { return gameClockMs.load(); }

// An address given on the command line is remembered for later starts, "local" or "in-process"
// forgets it, and no argument uses the remembered one. This just picks the address; opening is
// left to the caller.
std::string Connection::ChooseServer(const std::string& commandLine, KeyValueStore& store) {
  if (commandLine.empty()) return store.GetString(kServerSettingKey);
  if (commandLine == "local" || commandLine == "in-process") {
    store.DeleteKey(kServerSettingKey);
    return "";
  }
  store.SetString(kServerSettingKey, commandLine);
  return commandLine;
}

}  // namespace engine::backend
