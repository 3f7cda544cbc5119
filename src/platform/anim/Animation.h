// Animation: the legacy clip player. Plays one named clip at a time on its
// object (a bomb's pulse, a one-off effect): Play(name), isPlaying, Stop.
// A looping clip plays until stopped; a one-shot clip stops at its end and
// keeps showing its last frame. Time is the scaled game time.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/anim/AnimationClip.h"

namespace engine {

class Animation : public Component {
  ZUPI_COMPONENT(Animation)
 public:
  bool Play();  // the default clip
  bool Play(const std::string& clipName);
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(const std::string& clipName) const;
  const AnimationClip* currentClip() const { return playing_ ? playing_ : last_; }
  float time() const { return time_; }

  void OnEnable() override;
  void Update() override;

  // ---- scene data --------------------------------------------------------------
  std::string clip;                // default clip
  std::vector<std::string> clips;  // others it may play
  bool playAutomatically = true;

  static void Fields(FieldList& f);

 private:
  const AnimationClip* playing_ = nullptr;
  const AnimationClip* last_ = nullptr;
  float time_ = 0;
};

}  // namespace engine
