#include "profile/MotionSettings.h"

#include "platform/KeyValueStore.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {
constexpr const char* kKey = "reducedMotion";
}  // namespace

// Read from the store each time (a prepared point read): callers ask only when
// an effect is about to play, never every frame.
bool MotionSettings::ReducedMotion() { return ProfsAndPrefs::Store().GetInt(kKey, 0) != 0; }

void MotionSettings::SetReducedMotion(bool on) { ProfsAndPrefs::Store().SetInt(kKey, on ? 1 : 0); }

}  // namespace zupi
