/*
 * Reduces the state of a running world to four separate 64-bit hashes and writes them as a line of
 * text per frame. Render drives it: Take gathers the hashes from the world and from the global
 * score and random state, and Line formats them. Keeping the four apart tells which part of the
 * state differed first.
 */
#include "autoplay/FrameTrace.h"

#include <cstdio>
#include <cstring>

#include "hero/Hero.h"
#include "hero/RunScore.h"
#include "level/PlatformLogic.h"
#include "platform/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

// FNV-1a over the exact bits: a difference in the last float bit counts.
class Fnv {
 public:
  template <class T>
  Fnv& Add(const T& value) {
    // Hashing bytes and not values means 0.0f and -0.0f give different results, though they
    // compare equal.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) h_ = (h_ ^ b) * 1099511628211ull;
    return *this;
  }
  Fnv& Add(engine::Vector3 v) { return Add(v.x).Add(v.y).Add(v.z); }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

uint64_t HeroHash(engine::World& world) {
  Fnv h;
  engine::GameObject* hero = world.FindWithTag("Player");
  // Without a hero the result is the untouched starting value of Fnv, so such frames still compare
  // equal between runs.
  if (!hero || !hero->GetComponent<Hero>()) return h.value();
  h.Add(hero->transform().position()).Add(hero->transform().rotation());
  if (auto* rb = hero->GetComponent<engine::Rigidbody2D>()) h.Add(rb->velocity().x).Add(rb->velocity().y);
  h.Add(hero->GetComponent<Hero>()->IsZupiDead());
  return h.value();
}

// The hash depends on order: the same platforms listed in another sequence give another value.
uint64_t PlatformsHash(engine::World& world) {
  Fnv h;
  for (PlatformLogic* p : world.FindObjectsOfType<PlatformLogic>(true))
    h.Add(p->gameObject()->activeInHierarchy()).Add(p->transform().position());
  return h.value();
}

}  // namespace

FrameTrace::Hashes FrameTrace::Take(engine::World& world) {
  Hashes out;
  out.hero = HeroHash(world);
  out.platforms = PlatformsHash(world);
  out.score = Fnv().Add(RunScore::Points()).Add(ProfsAndPrefs::currentPoints).value();
  Fnv r;
  for (uint32_t word : engine::Random::State()) r.Add(word);
  out.random = r.value();
  return out;
}

std::string FrameTrace::Line(uint64_t frame, const Hashes& h) {
  // The longest line needs 89 bytes: 20 digits, four times a space and 16 digits, and the
  // terminator.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%llu %016llx %016llx %016llx %016llx", static_cast<unsigned long long>(frame),
                static_cast<unsigned long long>(h.hero), static_cast<unsigned long long>(h.platforms),
                static_cast<unsigned long long>(h.score), static_cast<unsigned long long>(h.random));
  return buf;
}

void FrameTrace::Render() {
  engine::World* world = engine::World::Current();
  // Returning before ++frame_ leaves frames without a world uncounted, so the numbering has no
  // gaps.
  if (!world) return;
  out_ << Line(++frame_, Take(*world)) << '\n';
}

}  // namespace zupi
