/*
 * Validates title data before it is stored and turns it into the stored text. One table of fields
 * drives the InitialUserData check: it says which names must be present, which are allowed, and
 * what type and range each has. A value passes through presence and type, then unknown names, then
 * ordered pairs, and the first failure ends the check through ThrowInvalid. Other keys meet only
 * the size limit.
 */
#include "admin/TitleDataRules.h"

#include <regex>

#include "ServiceError.h"

namespace zupi::backend {
namespace {

constexpr std::size_t kMaxValueBytes = 64 * 1024;

// Pairs whose first must not exceed the second.
constexpr std::pair<const char*, const char*> kOrderedPairs[] = {
    {"sky_BeginNightMeters", "sky_EndNightMeters"},
    {"min_DiamantitosTimeBetween", "max_DiamantitosTimeBetween"},
    {"min_EnemiesProb", "max_EnemiesProb"},
};

// A type other than "boolean" or "version" is handled as an integer, and only that branch reads
// min and max. Both bounds are inclusive, and 5.0 is refused because JSON holds it as a float.
void CheckField(const TitleDataField& f, const nlohmann::json& v) {
  std::string name = f.name;
  if (std::string_view(f.type) == "boolean") {
    if (!v.is_boolean()) ThrowInvalid(name + " must be true or false");
  } else if (std::string_view(f.type) == "version") {
    // Built once, on first use. regex_match has to cover the whole string, so "1.0.0-beta" and
    // "1.0" both fail.
    static const std::regex version(R"(\d{1,4}\.\d{1,4}\.\d{1,4})");
    if (!v.is_string() || !std::regex_match(v.get<std::string>(), version)) {
      ThrowInvalid(name + " must be a version like 1.0.0");
    }
  } else if (!v.is_number_integer() || v.get<std::int64_t>() < f.min || v.get<std::int64_t>() > f.max) {
    ThrowInvalid(name + " must be an integer in " + std::to_string(f.min) + ".." + std::to_string(f.max));
  }
}

void CheckInitialUserData(const nlohmann::json& value) {
  if (!value.is_object()) ThrowInvalid("InitialUserData must be an object");
  for (const auto& f : InitialUserDataFields()) {
    if (!value.contains(f.name)) ThrowInvalid(std::string(f.name) + " is missing");
    CheckField(f, value[f.name]);
  }
  // The loop above finds missing fields but can't see extra ones, so this one goes the other way.
  // The name is cut to 64 bytes to keep the message short.
  for (const auto& [key, v] : value.items()) {
    bool known = false;
    for (const auto& f : InitialUserDataFields()) known = known || key == f.name;
    if (!known) ThrowInvalid("InitialUserData has no field " + key.substr(0, 64));
  }
  // Must come last: the reads below rely on both fields being present and integers. Equal bounds
  // pass, so 50 and 50 is accepted and 51 and 50 is refused.
  for (const auto& [low, high] : kOrderedPairs) {
    if (value[low].get<std::int64_t>() > value[high].get<std::int64_t>()) {
      ThrowInvalid(std::string(low) + " must not exceed " + high);
    }
  }
}

}  // namespace

const std::vector<TitleDataField>& InitialUserDataFields() {
  static const std::vector<TitleDataField> fields = {
      {"initialDiamantitos", "integer", 0, 100'000},
      {"showOnLanding", "boolean"},
      {"showTutorial", "boolean"},
      {"minVersion", "version"},
      {"ads_FirstDayDead", "boolean"},
      {"ads_After5Plays", "boolean"},
      {"ads_Adventure", "boolean"},
      {"sky_BeginNightMeters", "integer", 0, 100'000},
      {"sky_EndNightMeters", "integer", 0, 100'000},
      {"min_DiamantitosTimeBetween", "integer", 1, 3600},
      {"max_DiamantitosTimeBetween", "integer", 1, 3600},
      {"min_EnemiesProb", "integer", 0, 100},
      {"max_EnemiesProb", "integer", 0, 100},
  };
  return fields;
}

std::string CheckTitleDataValue(const std::string& key, const nlohmann::json& value) {
  if (key == "InitialUserData") CheckInitialUserData(value);
  // A JSON string is stored without its quotes, so the string "5" and the number 5 give the same
  // text. The limit below applies to this text, in bytes.
  std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  if (text.size() > kMaxValueBytes) ThrowInvalid("a title-data value has at most 64 KiB");
  return text;
}

}  // namespace zupi::backend
