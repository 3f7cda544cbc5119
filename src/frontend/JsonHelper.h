// JsonHelper: JSON for top-level arrays of plain records, which the JSON
// writer only takes inside an object: the array travels as the single member
// "Items" of a wrapper object. A record type needs nlohmann's to_json /
// from_json (NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT suits records
// whose missing fields read as 0, false or empty).
//
// Stateless.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace zupi {

class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> Items;
  };

  template <class T>
  static std::string ToJson(const std::vector<T>& array) {
    return ToJson(array, false);
  }

  template <class T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
    Wrapper<T> wrapper{array};
    nlohmann::json j = nlohmann::json::object();
    j["Items"] = nlohmann::json::array();
    for (const T& item : wrapper.Items) j["Items"].push_back(item);
    return prettyPrint ? j.dump(4) : j.dump();
  }

  // Text that is no such object reads as an empty array (and is logged).
  template <class T>
  static std::vector<T> FromJson(const std::string& json) {
    Wrapper<T> wrapper;
    try {
      nlohmann::json j = nlohmann::json::parse(json);
      if (j.is_object() && j.contains("Items") && j["Items"].is_array())
        wrapper.Items = j["Items"].get<std::vector<T>>();
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("JsonHelper: ") + e.what());
    }
    return wrapper.Items;
  }
};

}  // namespace zupi
