// The last title data ("InitialUserData") the game received, kept in the
// key-value store so that a start without the service still tunes the game
// as the service last said; before the first answer ever, the title data the
// game ships with (assets/data/backend) stands in.
#pragma once

#include <string>

namespace zupi {

class TitleDataCache {
 public:
  TitleDataCache() = delete;

  // The key of the store that holds the raw record.
  static constexpr const char* kStoreKey = "lastTitleData";

  // Keeps the raw record text as received.
  static void Remember(const std::string& rawRecord);
  // The remembered record, else the shipped one, else "" (nothing readable).
  static std::string Recall();
  // The shipped record as text, or "" when the file is missing or unreadable.
  static std::string Shipped();
};

}  // namespace zupi
