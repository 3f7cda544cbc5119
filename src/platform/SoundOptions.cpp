/*
 * Hands out the options object last provided, which it borrows and never deletes, or, while the
 * pointer is null, a fallback that answers false and ignores writes.
 */
#include "platform/SoundOptions.h"

namespace engine {
namespace {

class AllOff final : public SoundOptions {
 public:
  bool MusicOn() const override { return false; }
  void SetMusicOn(bool) override {}
  bool EffectsOn() const override { return false; }
  bool Flourishes() const override { return false; }
};

AllOff allOff;
SoundOptions* provided = nullptr;  // constant-initialised: safe to set from any static initialiser

}  // namespace

SoundOptions& SoundOptions::Current() { return provided ? *provided : allOff; }

void SoundOptions::Provide(SoundOptions* options) { provided = options; }

}  // namespace engine
