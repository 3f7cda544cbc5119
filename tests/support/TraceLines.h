// The per-frame hash files that --trace-hash writes, compared line by line.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace zupi::testing {

inline std::vector<std::string> ReadLines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first frame (1-based) whose hashes differ, 0 when the traces match.
inline size_t FirstDifferingFrame(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return i + 1;
  return a.size() == b.size() ? 0 : std::min(a.size(), b.size()) + 1;
}

}  // namespace zupi::testing
