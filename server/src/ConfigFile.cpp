#include "ConfigFile.h"

#include <fstream>
#include <sstream>

#include "Text.h"

namespace zupi::backend {
namespace {

[[noreturn]] void Fail(const std::string& fileName, int line, const std::string& what) {
  throw ConfigError(fileName + ":" + std::to_string(line) + ": " + what);
}

bool IsKey(const std::string& key) {
  if (key.empty() || key.size() > 64 || key.front() == '-') return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// A key that would put a secret's value in the file rather than its path.
bool NamesASecret(const std::string& key) {
  bool isFile = key.size() > 5 && key.compare(key.size() - 5, 5, "-file") == 0;
  return !isFile && (key.find("secret") != std::string::npos || key.find("password") != std::string::npos);
}

// postgres://USER:PASSWORD@HOST/DB, or a password=... option.
bool HoldsAPassword(const std::string& db) {
  if (db.find("password=") != std::string::npos) return true;
  auto scheme = db.find("://");
  if (scheme == std::string::npos) return false;
  std::string authority = db.substr(scheme + 3, db.find('/', scheme + 3) - scheme - 3);
  auto at = authority.rfind('@');
  return at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos;
}

}  // namespace

std::vector<ConfigEntry> ParseConfig(const std::string& text, const std::string& fileName) {
  std::vector<ConfigEntry> entries;
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string raw;
  for (int line = 1; std::getline(in, raw); ++line) {
    std::string content = TrimBlanks(raw);
    if (content.empty() || content.front() == '#') continue;
    auto equals = content.find('=');
    if (equals == std::string::npos) Fail(fileName, line, "a setting is `key = value`");
    ConfigEntry e{TrimBlanks(content.substr(0, equals)), TrimBlanks(content.substr(equals + 1)), line};
    if (!IsKey(e.key)) Fail(fileName, line, "a key is an option's name without its dashes, e.g. admin-listen");
    if (NamesASecret(e.key)) {
      Fail(fileName, line, e.key + ": secrets are not written here; name the file that holds it (secret-file)");
    }
    if (e.key == "db" && HoldsAPassword(e.value)) {
      Fail(fileName, line, "db holds a password: name a password file with pgpass-file instead");
    }
    if (!seen.insert(e.key).second) Fail(fileName, line, e.key + " is set twice");
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<ConfigEntry> ReadConfigFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw ConfigError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseConfig(text.str(), path);
}

std::vector<std::string> ConfigArguments(const ConfigEntry& entry, const std::set<std::string>& flags,
                                         const std::string& fileName) {
  if (!flags.count(entry.key)) return {"--" + entry.key, entry.value};
  if (entry.value == "true") return {"--" + entry.key};
  if (entry.value == "false") return {};
  Fail(fileName, entry.line, entry.key + " is true or false");
}

}  // namespace zupi::backend
