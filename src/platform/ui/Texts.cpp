/*
 * Translates interface texts by using the Spanish wording itself as the look-up key. Tr resolves
 * the language on every call: the stored choice first, then a system language pinned by tests,
 * then what Culture reports. For English it searches a table parsed from JSON and cached per
 * assets root, and in either language it then fills the "{}" placeholders.
 */
#include "platform/ui/Texts.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Culture.h"

namespace engine {

namespace {

struct Table {
  std::string root;
  // Kept beside the map because the map sorts its keys, while Entries hands out the file's order.
  std::vector<std::pair<std::string, std::string>> entries;
  std::map<std::string, std::string> english;
};

std::optional<Language> g_chosen;
std::optional<Language> g_systemForTests;

Table ReadTable() {
  Table t{Assets::Root(), {}, {}};
  std::ifstream in(Assets::Path("data/texts.json"));
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(in, nullptr, false);
  // Parsing runs with exceptions off, so a missing file or malformed JSON yields a discarded value
  // that fails is_object. The empty table still carries its root, so the failure is logged once
  // and not retried on each look-up.
  if (!j.is_object() || !j.contains("texts") || !j["texts"].is_object()) {
    Debug::LogError("Texts: no se pudo leer data/texts.json; todo saldrá en español");
    return t;
  }
  for (const auto& [spanish, english] : j["texts"].items()) {
    if (!english.is_string()) continue;
    t.entries.emplace_back(spanish, english.get<std::string>());
    t.english[spanish] = english.get<std::string>();
  }
  return t;
}

const Table& TheTable() {
  static std::optional<Table> table;
  // A changed root replaces the whole table, which invalidates pointers and references obtained
  // earlier from EnglishOf or Entries.
  if (!table || table->root != Assets::Root()) table = ReadTable();
  return *table;
}

std::string Filled(std::string text, const std::vector<std::string>& args) {
  size_t from = 0;
  for (const std::string& a : args) {
    size_t at = text.find("{}", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, a);
    // Resuming after the inserted text keeps a "{}" inside an argument from being filled: "{} y
    // {}" with "{}" and "b" gives "{} y b".
    from = at + a.size();
  }
  return text;
}

}  // namespace

Language Texts::SystemDefault() {
  if (g_systemForTests) return *g_systemForTests;
  return Culture::systemLanguage() == SystemLanguage::Spanish ? Language::Spanish : Language::English;
}

Language Texts::language() { return g_chosen ? *g_chosen : SystemDefault(); }

void Texts::SetLanguage(Language language) {
  // Read before the choice is stored; picking the language already in effect is remembered but
  // raises no notice.
  Language before = Texts::language();
  g_chosen = language;
  if (language != before) languageChanged.Raise();
}

void Texts::FollowSystem() { g_chosen.reset(); }

void Texts::SetSystemLanguageForTests(Language language) { g_systemForTests = language; }

void Texts::ResetForTests() {
  g_systemForTests.reset();
  g_chosen.reset();
}

const std::string* Texts::EnglishOf(const std::string& spanish) {
  const Table& t = TheTable();
  auto it = t.english.find(spanish);
  return it == t.english.end() ? nullptr : &it->second;
}

const std::vector<std::pair<std::string, std::string>>& Texts::Entries() { return TheTable().entries; }

const char* Texts::Code(Language language) { return language == Language::Spanish ? "es" : "en"; }

Language Texts::FromCode(const std::string& code) { return code == "es" ? Language::Spanish : Language::English; }

std::string Tr(const std::string& spanish, const std::vector<std::string>& args) {
  if (Texts::spanish()) return Filled(spanish, args);
  if (const std::string* english = Texts::EnglishOf(spanish)) return Filled(*english, args);
  static std::set<std::string> warned;
  if (warned.insert(spanish).second) Debug::LogWarning("Texts: falta el inglés de \"" + spanish + "\"");
  return Filled(spanish, args);
}

}  // namespace engine
