// What the console accepts as a title-data value: the InitialUserData record
// field by field (each of its type and within its range, none missing, none
// unknown, each lower bound at most its upper), any other key as JSON text.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zupi::backend {

struct TitleDataField {
  const char* name;
  const char* type;  // "integer", "boolean" or "version"
  std::int64_t min = 0;
  std::int64_t max = 0;
};

// The fields of InitialUserData, with their ranges.
const std::vector<TitleDataField>& InitialUserDataFields();

// The value's text as stored for `key`; a ServiceError (InvalidRequest) naming
// the first fault otherwise.
std::string CheckTitleDataValue(const std::string& key, const nlohmann::json& value);

}  // namespace zupi::backend
