/*
 * Plays one clip at a time by sampling it onto the game object at an accumulated time. Play()
 * shows the first frame at once and Update() moves on from there; when a one-shot clip ends,
 * playing_ is cleared while last_ still answers currentClip().
 */
#include "platform/anim/Animation.h"

#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace engine {

ZUPI_REGISTER(Animation)

void Animation::Fields(FieldList& f) {
  f("clip", &Animation::clip)("clips", &Animation::clips)("playAutomatically", &Animation::playAutomatically);
}

bool Animation::Play() { return Play(clip.empty() && !clips.empty() ? clips.front() : clip); }

bool Animation::Play(const std::string& name) {
  const AnimationClip* c = name.empty() ? nullptr : AnimationClip::Find(name);
  // An unknown name returns before any state changes, so a clip already playing carries on.
  if (!c) return false;
  playing_ = last_ = c;
  time_ = 0;
  c->Sample(*gameObject(), 0);
  return true;
}

void Animation::Stop() { playing_ = nullptr; }

bool Animation::IsPlaying(const std::string& name) const {
  return playing_ && (playing_ == AnimationClip::Find(name) || playing_->name() == name);
}

void Animation::OnEnable() {
  if (playAutomatically && !playing_) Play();
}

void Animation::Update() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  playing_->Sample(*gameObject(), time_);
  // Tested after sampling, so the final frame is applied before the clip stops.
  if (!playing_->isLooping() && time_ >= playing_->length()) playing_ = nullptr;
}

}  // namespace engine
