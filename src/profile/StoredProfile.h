// The part of the profile that survives a restart: every field here has one
// entry in the key table of StoredProfile.cpp, which both loading and saving
// walk, so a field added to the table is loaded and saved under one key.
// The keys are those of stored profiles already on devices: never rename one.
//
// Static fields, read and written on the main thread; callers name them
// through ProfsAndPrefs (ProfsAndPrefs::maxPoints).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profile/LogrosRecord.h"

namespace engine {
class KeyValueStore;
}

namespace zupi {

struct WorldLevelStars {
  int world = 0;
  int level = 0;
  int stars = 0;
  bool operator==(const WorldLevelStars&) const = default;
};

struct StoredProfile {
  // Start values are those of an empty store (playerName: none until loaded).
  static inline bool isFirstPlayOfTheDay = false;
  static inline int numPlaysToday = 0;
  static inline int maxPoints = 0;
  static inline int currentPoints = 0;
  static inline bool musicOn = false;
  static inline bool soundFxOn = false;
  static inline bool improvedFire = false;
  static inline int playerSpeed = 0;
  static inline bool adventureModeOn = false;
  static inline std::optional<std::string> playerName;
  static inline int currentDiamantitos = 0;
  static inline int numItemsBones = 0;
  static inline int numItemsBeans = 0;
  static inline int numItemsChocolat = 0;
  static inline int numItemsBubble = 0;
  static inline std::vector<WorldLevelStars> unblockedWorldLevels;
  static inline std::vector<int> hats;  // read at load, never written back
  // The items without uses (hats, companions) the last inventory download
  // held: what the device knows of them when the service's record is lost.
  static inline std::vector<std::string> ownedItems;
  static inline int64_t dateTimeFirstRunVersion = 0;
  static inline LogrosRecord logros;
  // The options' "Fantasma": off hides the best run's ghost and height line in endless runs.
  static inline bool ghostOff = false;

  static constexpr const char* kPlayerNameKey = "playerName";

  // Every field from its key; an absent key reads as 0, false or empty.
  static void ReadFrom(engine::KeyValueStore& s);
  // Every written field under its key (a none playerName keeps the stored one).
  static void WriteTo(engine::KeyValueStore& s);
  static void ResetStored();

  // The list encodings of the store.
  static std::string EncodeLevels(const std::vector<WorldLevelStars>& levels);
  static std::vector<WorldLevelStars> DecodeLevels(const std::string& text);
  static std::vector<int> DecodeHats(const std::string& text);
  static std::string EncodeItemIds(const std::vector<std::string>& ids);
  static std::vector<std::string> DecodeItemIds(const std::string& text);
};

}  // namespace zupi
