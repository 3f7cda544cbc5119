/*
 * Turns a bracketed prize list into id and weight pairs, then picks one position by weight. The
 * parser does not drop a malformed piece: it still yields an entry, so positions in the result
 * match positions in the text. The draw returns such a position, or -1, so a caller can use it to
 * index the parsed items and any list built in the same order.
 */
#include "shop/LootBoxContent.h"

#include <cmath>
#include <limits>

#include "platform/Random.h"

namespace zupi {
namespace {

std::string Trim(const std::string& s) {
  const char* junk = "[ ]'";
  size_t a = s.find_first_not_of(junk);
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(junk);
  return s.substr(a, b - a + 1);
}

// The whole text must be a decimal integer: "3x" and "" read 0, while 5000000000 is clamped to
// 2147483647. Digits beyond the range of long long make stoll throw, which also reads 0.
int ParseWeight(const std::string& text) {
  if (text.empty()) return 0;
  size_t used = 0;
  try {
    long long v = std::stoll(text, &used, 10);
    if (used != text.size()) return 0;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::optional<std::vector<LootBoxJsonItem>> ParseLootBoxContent(const std::string& text) {
  size_t first = text.find('[');
  size_t last = text.rfind(']');
  if (first == std::string::npos || last == std::string::npos || last < first) return std::nullopt;
  const std::string list = text.substr(first, last - first + 1);
  std::vector<LootBoxJsonItem> items;
  size_t start = 0;
  for (;;) {
    size_t semi = list.find(';', start);
    std::string piece = list.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    // In the sample [['hat.a',1];['hat.b',3]] this cut leaves ['hat.a',1 for the first piece and
    // 'hat.b',3] for the second; Trim then clears the brackets and quotes still attached.
    std::string inner = piece.size() >= 2 ? piece.substr(1, piece.size() - 2) : std::string();
    size_t comma = inner.find(',');
    LootBoxJsonItem item;
    item.itemId = Trim(inner.substr(0, comma));
    if (comma != std::string::npos) {
      std::string rest = inner.substr(comma + 1);
      item.weight = ParseWeight(Trim(rest.substr(0, rest.find(','))));
    }
    items.push_back(item);
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return items;
}

int GetRandomWeightedIndex(const std::vector<float>& weights, float r) {
  if (weights.empty()) return -1;
  double sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    float w = weights[i];
    if (std::isnan(w) || w < 0) continue;
    if (std::isinf(w)) return static_cast<int>(i);
    sum += w;
  }
  if (sum <= 0) return -1;
  double total = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    float w = weights[i];
    if (std::isnan(w) || w <= 0) continue;
    // Weights 1 and 3 give running totals 0.25 and 1.0, so r = 0.25 picks index 0 and r = 0.26
    // picks index 1.
    total += w / sum;
    if (r <= total) return static_cast<int>(i);
  }
  // Rounding can leave the running total a hair under 1: the last winner takes r = 1.
  for (size_t i = weights.size(); i-- > 0;)
    if (!std::isnan(weights[i]) && weights[i] > 0) return r <= 1.0f ? static_cast<int>(i) : -1;
  return -1;
}

int GetRandomWeightedIndex(const std::vector<float>& weights) {
  return GetRandomWeightedIndex(weights, engine::Random::value());
}

}  // namespace zupi
