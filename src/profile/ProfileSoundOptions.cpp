// The profile's options as the sound manager reads them (platform/SoundOptions.h).
#include "platform/SoundOptions.h"
#include "profile/MotionSettings.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {
namespace {

class ProfileSoundOptions final : public engine::SoundOptions {
 public:
  bool MusicOn() const override { return ProfsAndPrefs::musicOn; }
  void SetMusicOn(bool on) override { ProfsAndPrefs::musicOn = on; }
  bool EffectsOn() const override { return ProfsAndPrefs::soundFxOn; }
  bool Flourishes() const override { return MotionSettings::Juice(); }
};

ProfileSoundOptions options;

const bool kProvided = [] {
  engine::SoundOptions::Provide(&options);
  return true;
}();

}  // namespace
}  // namespace zupi
