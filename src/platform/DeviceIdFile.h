// The device's identifier as the data folder keeps it: the key of the
// player's account at the service, in a small file of its own ("device-id",
// one line) beside the store, so that a store that had to be moved aside
// (KeyValueStore) leaves the account reachable.
//
// Lifecycle: stateless; SystemInfo calls Obtain whenever the game asks for the
// identifier, from the main thread (a second process may race it: the file is
// created whole or not at all, and the loser reads the winner's). The file is
// written once, through a temporary file linked into place; it is only ever
// written again when it was damaged and the store's copy stands in for it.
// The store keeps that copy under its old key (SystemInfo::kDeviceIdKey): an
// identifier only found there (an install from before the file) moves into
// the file, and a file that cannot be read is restored from it. A file that
// cannot be read and has no copy is moved aside (device-id.corrupt-<unix
// time>) and a new identifier is made; one that cannot be written leaves the
// identifier unkept: the service must not make an account that the next
// start could never reach again.
#pragma once

#include <functional>
#include <string>

namespace engine {

class KeyValueStore;

class DeviceIdFile {
 public:
  static constexpr const char* kFileName = "device-id";

  struct Outcome {
    std::string id;
    // False when neither the file nor a persistent store holds the id: the
    // next start will not find it again.
    bool kept = false;
  };
  using LogFn = std::function<void(const std::string& message)>;

  // The folder's identifier. `store` (may be none) holds the copy; `log`
  // hears every problem once, as an error line.
  static Outcome Obtain(const std::string& folder, KeyValueStore* store, const LogFn& log);
  // Gives the folder this identifier, replacing the file's (a player moved
  // to another folder, tests); false with the reason when it cannot be written.
  static bool Replace(const std::string& folder, const std::string& id, std::string& why);
  // 32 lowercase hex digits from the system's random source.
  static std::string NewId();
  // What a file or stored copy may hold: one line of 1..128 letters, digits
  // and "-_.:", as the service takes a device id (the game makes 32
  // lowercase hex digits).
  static bool IsWellFormed(const std::string& id);
};

}  // namespace engine
