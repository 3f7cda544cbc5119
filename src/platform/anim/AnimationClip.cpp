/*
 * Loads clips from JSON or bare sprite folders and poses an object at a given time. Find builds a
 * clip once per lookup name and keeps it in a process-wide cache, so the pointers it returns are
 * shared and must not be freed. Sample does the per-frame work: FrameAt picks the sprite, Evaluate
 * gives each curve its value, and the results go to the object's renderer and transform. Clips
 * hold no playback state; the caller owns the time.
 */
#include "platform/anim/AnimationClip.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {
namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadFrames(const Json& j, std::vector<Sprite*>& out, std::string& error) {
  if (j.is_string()) {
    out = SpriteLibrary::Frames(j.get<std::string>());
    if (out.empty()) error = "no sprites " + j.get<std::string>() + "_0...";
    return !out.empty();
  }
  if (!j.is_array()) {
    error = "frames must be a sprite folder path or a list of sprites";
    return false;
  }
  for (const Json& f : j) {
    Sprite* s = f.is_string() ? SpriteLibrary::Get(f.get<std::string>()) : nullptr;
    if (!s) {
      error = "unknown sprite " + f.dump();
      return false;
    }
    out.push_back(s);
  }
  return true;
}

}  // namespace

// Linear between the two keys around t and held flat outside them: keys (0, 1) and (0.5, 1.2) give
// 1.1 at t = 0.25. The search takes the first key at or after t, so the keys must be in time
// order.
float AnimationClip::Curve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      auto [t0, v0] = keys[i - 1];
      auto [t1, v1] = keys[i];
      return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
    }
  }
  return keys.back().second;
}

const AnimationClip* AnimationClip::Find(const std::string& name) {
  static std::map<std::string, std::unique_ptr<AnimationClip>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  auto clip = std::make_unique<AnimationClip>();
  std::string path = Assets::Path("anim/clips/" + name + ".json");
  std::ifstream in(path);
  std::string error;
  if (in) {
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      error = "bad JSON in " + path;
    } else {
      clip->name_ = j.value("name", BaseName(name));
      clip->frameRate_ = j.value("frameRate", 10.f);
      clip->loop_ = j.value("loop", true);
      if (j.contains("frames")) ReadFrames(j["frames"], clip->frames_, error);
      const Json curves = j.value("curves", Json::array());
      for (const Json& c : curves) {
        Curve curve;
        curve.property = c.value("property", "");
        const Json keys = c.value("keys", Json::array());
        for (const Json& k : keys)
          if (k.is_array() && k.size() == 2) curve.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
        clip->curves_.push_back(std::move(curve));
      }
      // Without a "length" the clip lasts as long as its longer part: 5 frames at 10 per second
      // end at 0.5, but a last key at 0.8 makes it 0.8.
      float curveEnd = 0;
      for (const Curve& c : clip->curves_)
        if (!c.keys.empty()) curveEnd = std::max(curveEnd, c.keys.back().first);
      float frameEnd = clip->frameRate_ > 0 ? clip->frames_.size() / clip->frameRate_ : 0;
      clip->length_ = j.value("length", std::max(curveEnd, frameEnd));
    }
  } else {
    clip->name_ = BaseName(name);
    // No file: the name itself is read as a sprite folder path.
    ReadFrames(Json(name), clip->frames_, error);
    clip->length_ = clip->frames_.size() / clip->frameRate_;
  }
  // A failed clip is not cached, so the next Find tries and logs again.
  if (!error.empty()) {
    Log::Write(LogLevel::Error, "animation clip " + name + ": " + error);
    return nullptr;
  }
  return (cache[name] = std::move(clip)).get();
}

int AnimationClip::FrameAt(float seconds) const {
  if (frames_.empty()) return -1;
  int n = static_cast<int>(frames_.size());
  // The small addition keeps a time that rounding left just under a frame boundary from showing
  // the previous frame: 2.99995 counts as 3.
  int i = static_cast<int>(std::floor(seconds * frameRate_ + 1e-4f));
  // % keeps the sign, so n is added for negative times: -1 of 4 frames gives 3.
  if (loop_) return ((i % n) + n) % n;
  return std::clamp(i, 0, n - 1);
}

void AnimationClip::Sample(GameObject& o, float seconds) const {
  float t = seconds;
  if (loop_ && length_ > 0)
    t = std::fmod(std::max(0.f, seconds), length_);
  else
    t = std::clamp(seconds, 0.f, length_);
  SpriteRenderer* sr = o.GetComponent<SpriteRenderer>();
  AnimatedSpriteTarget* target = sr ? nullptr : o.GetComponent<AnimatedSpriteTarget>();
  // Frames take the unwrapped time and loop on their own count, while curves loop on length_: 4
  // frames at 10 per second in a clip of length 1 repeat every 0.4 s.
  int frame = FrameAt(seconds);
  if (frame >= 0) {
    if (sr)
      sr->sprite = frames_[static_cast<size_t>(frame)];
    else if (target)
      target->SetAnimatedSprite(frames_[static_cast<size_t>(frame)]);
  }
  if (curves_.empty()) return;
  Transform& tf = o.transform();
  // Read once and written back after the loop, so curves on separate axes combine; on the same
  // axis the later curve wins.
  Vector3 pos = tf.localPosition(), scale = tf.localScale();
  bool moved = false, scaled = false;
  for (const Curve& c : curves_) {
    float v = c.Evaluate(t);
    if (c.property == "scale")
      scale = {v, v, scale.z}, scaled = true;
    else if (c.property == "scale.x")
      scale.x = v, scaled = true;
    else if (c.property == "scale.y")
      scale.y = v, scaled = true;
    else if (c.property == "position.x")
      pos.x = v, moved = true;
    else if (c.property == "position.y")
      pos.y = v, moved = true;
    else if (c.property == "rotation")
      tf.SetLocalRotation(v);
    else if (c.property == "alpha") {
      if (sr)
        sr->color.a = v;
      else if (target)
        target->SetAnimatedAlpha(v);
    }
  }
  if (moved) tf.SetLocalPosition(pos);
  if (scaled) tf.SetLocalScale(scale);
}

}  // namespace engine
