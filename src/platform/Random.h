// The engine's random generator (xorshift128), one per process.
//
// Range(int a, int b) draws a..b-1 (upper bound excluded, a >= b gives a);
// Range(float a, float b) draws a real with both ends included. When game
// rules say "integer a..b" with both ends included, call RangeInclusive.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint32_t seed);
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static int RangeInclusive(int a, int b) { return Range(a, b + 1); }
  static float value();  // 0..1, both included
  static uint32_t NextUInt();

  // A seed fixed by the command line wins over every InitState the game makes.
  static void ForceSeed(uint32_t seed);
  static void ClearForcedSeed();
  // A recording without a fixed seed: the n-th InitState gets the n-th seed
  // derived from `base`, whatever it was asked, so runs still differ from
  // each other and a replay of the same calls gets the same seeds. The
  // sequence itself starts from `base` too, so draws before the first
  // InitState are the same in a replay.
  static void DeriveSeeds(uint32_t base);
  static bool hasForcedSeed();
  static uint32_t lastSeed();
  // Where the sequence stands (for comparing two runs; never reseeds).
  static std::array<uint32_t, 4> State() { return {x_, y_, z_, w_}; }

  // All the sequence carries from one draw to the next, seeding included: a
  // play that starts inside a session (a run's replay) starts from it.
  struct Place {
    std::array<uint32_t, 4> words{};
    bool forced = false;
    bool derived = false;
    uint32_t forcedSeed = 0;
    uint32_t lastSeed = 0;
    uint32_t derivedCount = 0;
    bool operator==(const Place&) const = default;
  };
  static Place Where();
  static void MoveTo(const Place& place);

 private:
  static void Spread(uint32_t seed);

  static inline uint32_t x_ = 123456789, y_ = 362436069, z_ = 521288629, w_ = 88675123;
  static inline bool forced_ = false;
  static inline uint32_t forcedSeed_ = 0;
  static inline uint32_t lastSeed_ = 0;
  static inline bool derived_ = false;
  static inline uint32_t derivedCount_ = 0;
};

}  // namespace engine
