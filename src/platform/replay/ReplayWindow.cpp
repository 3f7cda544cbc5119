/*
 * Starts the running executable again as a child process that plays a replay file, and keeps that
 * child's process id as the only record of it. A new start is refused while the child lives; its
 * exit is noticed by polling.
 */
#include "platform/replay/ReplayWindow.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Scene.h"

extern char** environ;

namespace engine {
namespace {

pid_t g_child = 0;

}  // namespace

bool ReplayWindow::IsOpen() {
  if (g_child <= 0) return false;
  int status = 0;
  // With WNOHANG the call returns 0 while the child runs. Its pid (it has exited and is now
  // reaped) or -1 clears the slot for the next Open.
  if (::waitpid(g_child, &status, WNOHANG) == 0) return true;
  g_child = 0;
  return false;
}

bool ReplayWindow::Open(const std::string& replayFile, uint64_t fromFrame, std::string& error) {
#if defined(__EMSCRIPTEN__)
  (void)replayFile;
  (void)fromFrame;
  error = "the browser cannot open another window of the game";
  return false;
#else
  if (IsOpen()) {
    error = "a replay is already showing";
    return false;
  }
  std::error_code ec;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    error = "the game's executable cannot be found: " + ec.message();
    return false;
  }
  std::vector<std::string> args = {exe,        "--replay",    replayFile, "--replay-from", std::to_string(fromFrame),
                                   "--assets", Assets::Root()};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay unchanged until the spawn returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (const int rc = ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ); rc != 0) {
    error = std::string("the replay's window did not start: ") + std::strerror(rc);
    return false;
  }
  g_child = pid;
  return true;
#endif
}

}  // namespace engine
