// AudioClip: a sound as scene data and game code know it, named after its
// definition under assets/audio/ ("jump_1", "music_city").
//
// Lifecycle:
// - AudioClips::Get(name) renders every definition of the assets folder on
//   first use (or at AudioClips::Preload, which start-up calls) and keeps the
//   clips for the whole process; AudioClip pointers never dangle (Clear() is
//   for tests and shutdown only).
// - A clip's length is known whether or not a sound device exists.
// - Scene data names a clip by its string; an unknown name is a load error,
//   "" or null is no clip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/FieldContext.h"
#include "platform/audio/ClipData.h"

namespace engine {

class AudioClip {
 public:
  explicit AudioClip(std::shared_ptr<const audio::ClipData> data) : data_(std::move(data)) {}

  const std::string& name() const { return data_->name(); }
  // Seconds.
  float length() const { return static_cast<float>(data_->LengthSeconds()); }
  int frequency() const { return data_->sampleRate(); }
  int channels() const { return data_->channels(); }
  bool isMusic() const { return data_->isMusic(); }
  const std::shared_ptr<const audio::ClipData>& data() const { return data_; }

 private:
  std::shared_ptr<const audio::ClipData> data_;
};

class AudioClips {
 public:
  // The clip of that name; nullptr and a logged error if there is none.
  static AudioClip* Get(const std::string& name);
  static bool Exists(const std::string& name);
  // Renders every definition now, logging broken ones and the time taken.
  static void Preload();
  // A clip made at run time (tests, tools); replaces an earlier one of the
  // same name only if none was handed out under it yet, else returns that.
  static AudioClip* Add(const std::string& name, audio::Pcm pcm, bool isMusic = false);
  static std::vector<AudioClip*> All();
  static void Clear();
};

template <>
struct FieldTraits<AudioClip*> {
  static void Read(AudioClip*& v, const Json& j, LoadContext& ctx);
  static Json Write(AudioClip* const& v);
  static void Copy(AudioClip*& d, AudioClip* const& s, const CloneContext&) { d = s; }
};

}  // namespace engine
