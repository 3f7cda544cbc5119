// zupi-backend's configuration file: one setting a line, `key = value`, the
// keys being the command-line options without their dashes ("db",
// "admin-listen", ...); a flag takes `true` or `false`. Blank lines and lines
// starting with '#' are ignored. Secrets never stand in the file: it names the
// files that hold them (secret-file, pgpass-file), and a key that looks like
// a secret, or a database address with a password in it, is refused.
#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zupi::backend {

struct ConfigEntry {
  std::string key;
  std::string value;
  int line = 0;
};

// A fault of the file, naming its line ("FILE:LINE: what").
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<ConfigEntry> ParseConfig(const std::string& text, const std::string& fileName);
std::vector<ConfigEntry> ReadConfigFile(const std::string& path);

// The entry as command-line arguments: {"--key", "value"}, a flag set to true
// as {"--key"} alone and one set to false as nothing.
std::vector<std::string> ConfigArguments(const ConfigEntry& entry, const std::set<std::string>& flags,
                                         const std::string& fileName);

}  // namespace zupi::backend
