// Animation clips: sprite frames at a frame rate, looping or once, with
// optional curves on the transform and the colour's alpha.
//
// A clip is found by name:
//   assets/anim/clips/<name>.json   {"name": "vizirVivurIdle",
//                                    "frames": "zupi/vizirVivurIdle" (every _N sprite) or [sprite, ...],
//                                    "frameRate": 5, "loop": true, "length": seconds (optional),
//                                    "curves": [{"property": "scale", "keys": [[t, v], ...]}]}
//   or, without a file, a sprite folder path ("zupi/vizirVivurIdle"): its
//   numbered sprites at 10 frames per second, looping.
// Curve properties: "scale", "scale.x", "scale.y", "rotation", "position.x",
// "position.y" (local), "alpha".
// Clips are loaded once and shared (read-only) for the whole process.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/FieldContext.h"
#include "platform/render/Sprite.h"

namespace engine {

class GameObject;

// A component that shows animated sprites without being a SpriteRenderer
// (an interface image) implements this to receive the frames.
class AnimatedSpriteTarget {
 public:
  virtual ~AnimatedSpriteTarget() = default;
  virtual void SetAnimatedSprite(Sprite* sprite) = 0;
  virtual void SetAnimatedAlpha(float /*alpha*/) {}
};

class AnimationClip {
 public:
  struct Curve {
    std::string property;
    std::vector<std::pair<float, float>> keys;  // time, value; sorted by time
    float Evaluate(float t) const;
  };

  // nullptr (and a logged error) when neither a clip file nor sprites exist.
  static const AnimationClip* Find(const std::string& name);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  float frameRate() const { return frameRate_; }
  bool isLooping() const { return loop_; }
  const std::vector<Sprite*>& frames() const { return frames_; }
  // The frame shown at `seconds` into the clip (wrapped or held at the end).
  int FrameAt(float seconds) const;
  // Shows the clip at `seconds` on the object.
  void Sample(GameObject& target, float seconds) const;

 private:
  std::string name_;
  std::vector<Sprite*> frames_;
  std::vector<Curve> curves_;
  float frameRate_ = 10;
  float length_ = 0;
  bool loop_ = true;
};

}  // namespace engine
