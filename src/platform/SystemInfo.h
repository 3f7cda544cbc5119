// What the game asks of the device itself: its unique identifier and
// opening an external link (the store page).
//
// Lifecycle: static, main thread. A desktop has no hardware identifier, so
// the first call makes a random one and keeps it in the data folder's
// "device-id" file (DeviceIdFile), with a copy in the engine's key-value
// store under its old key ("deviceUniqueId"); every later call, in this
// process or the next, returns the same text. Links are not opened in
// headless runs (tests, scripted play): they are only logged.
#pragma once

#include <string>

namespace engine {

class SystemInfo {
 public:
  static constexpr const char* kDeviceIdKey = "deviceUniqueId";

  // 32 lowercase hex characters, made once per installation.
  static std::string deviceUniqueIdentifier();
  // False when the identifier could not be kept anywhere (a read-only or
  // full data folder, no engine): the next start will have another one.
  static bool deviceIdentifierKept();
  // Gives this installation the identifier (a player's account moved to
  // this folder, tests); false when it could not be written.
  static bool SetDeviceIdentifier(const std::string& id);
  // Opens the link with the desktop's handler; false when it could not.
  static bool OpenURL(const std::string& url);
  // How many links were asked for (tests, headless runs).
  static int openUrlCount();
};

}  // namespace engine
