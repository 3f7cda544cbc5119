// The process's one connection to the game backend.
//
// The service runs in-process by default: its library answers on a worker
// thread over a database file in the player's data folder, created on first
// start, so nothing has to be started to play. When a server address is set
// (the --backend option, or the one stored from an earlier --backend), the
// same requests go over HTTP instead.
//
// Lifecycle: Open once before the first scene (the app does it), Close when
// the process ends. Requests only queue; answers are delivered by Poll, which
// the engine calls at the start of every frame, so every callback runs on the
// main thread between frames. The session token stays in the client's memory.
// Before Open (most unit tests) Client() is none and the game plays offline.
#pragma once

#include <memory>
#include <string>

#include "BackendClient.h"

namespace engine {
class KeyValueStore;
}

namespace engine::backend {

using Client = zupi::backend::BackendClient;
using Answer = zupi::backend::BackendAnswer;
using Callback = zupi::backend::BackendCallback;

struct ConnectionSettings {
  // "host:port" or "http://host:port"; empty keeps the service in-process.
  std::string serverAddress;
  // In-process: the folder of the database file and of the title's data files.
  std::string dataFolder;
  std::string titleDataFolder;
  std::string titleId;
  // In-process: the service's clock follows the game's unscaled clock when
  // that runs ahead of the wall (a headless run plays faster than real
  // time), so the play a run reports is play the service saw pass.
  bool clockFollowsGame = true;
  // In-process: the verifier executable for the service's board (empty: none).
  std::string verifierPath;
};

class Connection {
 public:
  // The store key of the server address chosen with --backend.
  static constexpr const char* kServerSettingKey = "backendServer";
  static constexpr const char* kDatabaseFile = "backend.db";

  static void Open(const ConnectionSettings& settings);
  // Tests: a client of their own (a fake transport, or in-process over a
  // service they made).
  static void Use(std::unique_ptr<Client> client);
  static void Close();
  // In lockstep every answer is delivered at the first poll after its
  // request was sent (the poll waits for it), so a headless run plays the
  // same way each time. Off by default; the app turns it on when headless.
  static void SetLockstep(bool on);
  // In lockstep, waits (between frames) until every request sent so far is
  // answered, so that the frame's own poll finds the answers there and the
  // frame's time is the game's, not the service's disk; returns the
  // milliseconds waited. Nothing to do out of lockstep.
  static double AwaitLockstep();
  static bool IsOpen();

  // None until opened.
  static Client* client();
  // Runs the callbacks of the answers that arrived; returns how many ran.
  static int Poll();
  // Polls until no request is outstanding or `seconds` of real time passed
  // (tests, and the app before it quits so the last reports leave).
  static bool Drain(double seconds);
  // What the client knows: false when the last exchange could not reach
  // the service, or when there is no connection at all.
  static bool Reachable();
  // The game's unscaled clock in milliseconds as of the last poll; safe to
  // read from any thread (a service's clock in tests).
  static int64_t GameClockMs();
  // The server in use, empty when in-process.
  static const std::string& serverAddress();

  // Picks the server for this start: `commandLine` when given ("local" or
  // "in-process" return to the built-in service), and remembers it in the
  // store; otherwise the remembered one.
  static std::string ChooseServer(const std::string& commandLine, KeyValueStore& store);
};

}  // namespace engine::backend
