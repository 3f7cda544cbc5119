/*
 * Turns the backend's JSON answers into plain records. The two list readers take a whole answer,
 * fetch an array through List and hand each element to the matching single-item reader, which
 * picks out its fields with helpers such as Text and Integer. Apart from customData, a field of
 * the wrong type leaves the record's default in place. No state is kept between calls.
 */
#include "platform/backend/Records.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace engine::backend {
namespace {

using nlohmann::json;

std::string Text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Gives none rather than 0 for a missing or non-integer value (2.0 does not count as an integer),
// so callers can tell absent from zero.
std::optional<int64_t> Integer(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

// Out-of-range counts saturate instead of wrapping: 3000000000 becomes 2147483647.
int ClampInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// The result refers into the answer itself or to the shared empty array, so the answer must
// outlive the loop over it.
const json& List(const json& answer, const char* key) {
  static const json empty = json::array();
  if (!answer.is_object()) return empty;
  auto it = answer.find(key);
  return it != answer.end() && it->is_array() ? *it : empty;
}

}  // namespace

CatalogItem CatalogItemFromJson(const json& j) {
  CatalogItem c;
  if (!j.is_object()) return c;
  c.ItemId = Text(j, "itemId");
  c.ItemClass = Text(j, "itemClass");
  c.DisplayName = Text(j, "displayName");
  c.Description = Text(j, "description");
  if (auto it = j.find("tags"); it != j.end() && it->is_array())
    for (const json& t : *it)
      if (t.is_string()) c.Tags.push_back(t.get<std::string>());
  // A string is kept as it stands, null becomes empty, and any other value is written out as JSON
  // text.
  if (auto it = j.find("customData"); it != j.end())
    c.CustomData = it->is_string() ? it->get<std::string>() : it->is_null() ? "" : it->dump();
  // A price outside 0 to 4294967295 gets no entry rather than being clamped, so -1 turns into
  // neither a huge price nor a free one.
  if (auto it = j.find("prices"); it != j.end() && it->is_object())
    for (const auto& [code, v] : it->items())
      if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= std::numeric_limits<uint32_t>::max())
        c.VirtualCurrencyPrices[code] = static_cast<uint32_t>(v.get<int64_t>());
  if (auto it = j.find("bundle"); it != j.end() && it->is_array())
    for (const json& b : *it)
      if (b.is_string()) c.BundledItems.push_back(b.get<std::string>());
  if (auto it = j.find("stackable"); it != j.end() && it->is_boolean()) c.IsStackable = it->get<bool>();
  if (auto uses = Integer(j, "usesPerGrant")) c.UsageCount = ClampInt(*uses);
  c.CatalogVersion = Text(j, "catalogVersion");
  return c;
}

std::vector<CatalogItem> CatalogFromJson(const json& answer) {
  std::vector<CatalogItem> out;
  for (const json& j : List(answer, "items")) out.push_back(CatalogItemFromJson(j));
  return out;
}

ItemInstance ItemInstanceFromJson(const json& j) {
  ItemInstance i;
  if (!j.is_object()) return i;
  i.ItemId = Text(j, "itemId");
  i.ItemInstanceId = Text(j, "instanceId");
  i.ItemClass = Text(j, "itemClass");
  i.DisplayName = Text(j, "displayName");
  if (auto uses = Integer(j, "remainingUses")) i.RemainingUses = ClampInt(*uses);
  i.CatalogVersion = Text(j, "catalogVersion");
  return i;
}

InventoryAnswer InventoryFromJson(const json& answer) {
  InventoryAnswer a;
  for (const json& j : List(answer, "items")) a.items.push_back(ItemInstanceFromJson(j));
  if (answer.is_object())
    if (auto it = answer.find("balances"); it != answer.end() && it->is_object())
      for (const auto& [code, v] : it->items())
        if (v.is_number_integer()) a.balances.push_back({code, v.get<int64_t>()});
  return a;
}

}  // namespace engine::backend
