// zupi-verify: plays run replays again for the game service, one after
// another, as long as its standard input stays open. Each request is a line
// with the replay's length in bytes, then those bytes; each answer is one
// JSON line (VerifyReplay's). The service runs several of these and replaces
// one that dies or overruns its time.
#include <unistd.h>
#include <cstdio>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "Log.h"
#include "autoplay/ReplayVerifier.h"

namespace {

// Beyond any replay a day of play makes.
constexpr size_t kLargestReplay = 64u << 20;

bool ReadRequest(std::string& bytes) {
  std::string line;
  if (!std::getline(std::cin, line)) return false;
  size_t size = 0;
  try {
    size = std::stoul(line);
  } catch (const std::exception&) {
    return false;
  }
  if (size > kLargestReplay) return false;
  bytes.assign(size, '\0');
  return static_cast<bool>(std::cin.read(bytes.data(), static_cast<std::streamsize>(size)));
}

}  // namespace

int main() {
  // Only answers go to the service's pipe: whatever the game prints goes to stderr.
  FILE* answers = fdopen(dup(STDOUT_FILENO), "w");
  if (!answers || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 2;
  // The replayed game's own in-process service would log every play's login into the service's log.
  zupi::backend::SetMinLogLevel(zupi::backend::LogLevel::Warn);
  std::string bytes;
  while (ReadRequest(bytes)) {
    const std::string answer = zupi::VerifyReplay(bytes).dump() + "\n";
    if (std::fwrite(answer.data(), 1, answer.size(), answers) != answer.size() || std::fflush(answers) != 0) return 2;
  }
  return std::cin.eof() ? 0 : 2;
}
