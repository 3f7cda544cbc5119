// The loot box's content text and the weighted draw, on their own so the
// shop, the wheel and tests share one reading of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zupi {

struct LootBoxJsonItem {
  std::string itemId;
  int weight = 0;
};

// "[['hat.a',1];['hat.b',3]]" -> {hat.a 1, hat.b 3}. The list runs from the
// first "[" to the last "]"; pieces are split at ";", lose their first and
// last character, then split at ","; both parts are trimmed of "[", " ", "]"
// and "'". A missing or non-numeric weight reads 0. No bracketed list: none.
std::optional<std::vector<LootBoxJsonItem>> ParseLootBoxContent(const std::string& text);

// An index drawn with probability weight / sum of the weights (weights <= 0
// or NaN never win; +inf wins at once); -1 for no weights or nothing to win.
// `r` is the uniform draw in [0, 1]; the overload without it draws one.
int GetRandomWeightedIndex(const std::vector<float>& weights, float r);
int GetRandomWeightedIndex(const std::vector<float>& weights);

}  // namespace zupi
