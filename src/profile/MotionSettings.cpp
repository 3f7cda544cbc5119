#include "profile/MotionSettings.h"

#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

constexpr const char* kKey = "reducedMotion";

struct Cached {
  const engine::KeyValueStore* store = nullptr;  // which store the value came from (never dereferenced)
  bool on = false;
};

Cached& Cache() {
  static Cached c;
  return c;
}

}  // namespace

bool MotionSettings::ReducedMotion() {
  engine::KeyValueStore& s = ProfsAndPrefs::Store();
  Cached& c = Cache();
  if (c.store != &s) {
    c.store = &s;
    c.on = s.GetInt(kKey, 0) != 0;
  }
  return c.on;
}

void MotionSettings::SetReducedMotion(bool on) {
  engine::KeyValueStore& s = ProfsAndPrefs::Store();
  s.SetInt(kKey, on ? 1 : 0);
  Cache() = {&s, on};
}

}  // namespace zupi
