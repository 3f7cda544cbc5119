/*
 * Steps a four-word xorshift state that is static, so every caller draws from one sequence and
 * each draw shifts what the others get. Seeds go through InitState, where a forced or derived seed
 * replaces the one asked for. Where and MoveTo save and restore the words together with the
 * seeding mode.
 */
#include "platform/Random.h"

namespace engine {

void Random::InitState(uint32_t seed) {
  if (forced_) seed = forcedSeed_;
  // The count rises after use: following DeriveSeeds(5), the first InitState gets 5 and the second
  // 5 + 0x9E3779B9, wrapping at 32 bits.
  if (derived_) seed = forcedSeed_ + 0x9E3779B9u * derivedCount_++;
  lastSeed_ = seed;
  Spread(seed);
}

void Random::Spread(uint32_t seed) {
  // Spread the seed over the four words (a small LCG, as is customary).
  x_ = seed;
  y_ = x_ * 1812433253u + 1;
  z_ = y_ * 1812433253u + 1;
  w_ = z_ * 1812433253u + 1;
  if ((x_ | y_ | z_ | w_) == 0) w_ = 88675123;
}

uint32_t Random::NextUInt() {
  uint32_t t = x_ ^ (x_ << 11);
  x_ = y_;
  y_ = z_;
  z_ = w_;
  w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
  return w_;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  return a + static_cast<int>(NextUInt() % span);
}

float Random::value() { return static_cast<float>(NextUInt() & 0x7FFFFF) / static_cast<float>(0x7FFFFF); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

void Random::ForceSeed(uint32_t seed) {
  forced_ = true;
  derived_ = false;
  forcedSeed_ = seed;
  InitState(seed);
}
void Random::ClearForcedSeed() { forced_ = derived_ = false; }
void Random::DeriveSeeds(uint32_t base) {
  forced_ = false;
  derived_ = true;
  forcedSeed_ = base;
  derivedCount_ = 0;
  // Spread is called directly, since InitState would use up the first derived seed.
  Spread(base);
}
Random::Place Random::Where() { return {{x_, y_, z_, w_}, forced_, derived_, forcedSeed_, lastSeed_, derivedCount_}; }

void Random::MoveTo(const Place& p) {
  x_ = p.words[0];
  y_ = p.words[1];
  z_ = p.words[2];
  w_ = p.words[3];
  forced_ = p.forced;
  derived_ = p.derived;
  forcedSeed_ = p.forcedSeed;
  lastSeed_ = p.lastSeed;
  derivedCount_ = p.derivedCount;
}

bool Random::hasForcedSeed() { return forced_ || derived_; }
uint32_t Random::lastSeed() { return lastSeed_; }

}  // namespace engine
