// Statement texts built from pieces (column lists, conditions, placeholders).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zupi::backend {

// Joins the pieces into one string, sized once. Used instead of chained
// `std::string + "..."`, which GCC 12 misreads as an out-of-bounds copy.
inline std::string Sql(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view p : pieces) size += p.size();
  std::string text;
  text.reserve(size);
  for (std::string_view p : pieces) text.append(p.data(), p.size());
  return text;
}

}  // namespace zupi::backend
