/*
 * Keeps one process-wide table of clips by name and fills it from the assets folder on first use.
 * Get, Exists, All and Preload load it first; Add does not, so a clip can be put in before the
 * folder is read. The table owns the clips and callers hold plain pointers, valid until Clear.
 * Scene fields go through Read and Write, which turn names into clips and back.
 */
#include "platform/audio/AudioClip.h"

#include <map>

#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/ClipLibrary.h"

namespace engine {
namespace {

struct Library {
  bool loaded = false;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
};

Library& library() {
  // Never destroyed: clips must outlive every object and the device at exit.
  static Library* lib = new Library();
  return *lib;
}

void LoadOnce() {
  Library& lib = library();
  if (lib.loaded) return;
  // Set before the work, so broken definitions are logged once and not at each lookup.
  lib.loaded = true;
  audio::ClipLoadOptions options;
  options.cacheDir = audio::ClipCache::DefaultFolder();
  const audio::ClipLibrary rendered = audio::ClipLibrary::Load(Assets::Path("audio"), options);
  for (const std::string& error : rendered.Errors()) Debug::LogError("Sonido: " + error);
  // try_emplace leaves a clip that Add placed earlier under this name, so pointers to it stay
  // valid.
  for (const auto& clip : rendered.Clips()) lib.clips.try_emplace(clip->name(), std::make_unique<AudioClip>(clip));
  Debug::Log("Audio: " + std::to_string(rendered.Clips().size()) + " clips ready in " +
             std::to_string(static_cast<int>(rendered.RenderSeconds() * 1000.0 + 0.5)) + " ms (" +
             std::to_string(rendered.CachedCount()) + " from the cache)");
}

}  // namespace

AudioClip* AudioClips::Get(const std::string& name) {
  LoadOnce();
  auto it = library().clips.find(name);
  if (it != library().clips.end()) return it->second.get();
  Debug::LogError("AudioClip '" + name + "' not found");
  return nullptr;
}

bool AudioClips::Exists(const std::string& name) {
  LoadOnce();
  return library().clips.count(name) != 0;
}

void AudioClips::Preload() { LoadOnce(); }

// If the name is taken, the existing clip is returned and the new sound is not used.
AudioClip* AudioClips::Add(const std::string& name, audio::Pcm pcm, bool isMusic) {
  auto [it, added] = library().clips.try_emplace(name, nullptr);
  if (added)
    it->second = std::make_unique<AudioClip>(std::make_shared<const audio::ClipData>(name, std::move(pcm), isMusic));
  return it->second.get();
}

std::vector<AudioClip*> AudioClips::All() {
  LoadOnce();
  std::vector<AudioClip*> out;
  for (auto& [name, clip] : library().clips) out.push_back(clip.get());
  return out;
}

// Frees every clip, so pointers handed out earlier end here; the next lookup loads the folder
// again.
void AudioClips::Clear() {
  library().clips.clear();
  library().loaded = false;
}

void FieldTraits<AudioClip*>::Read(AudioClip*& v, const Json& j, LoadContext& ctx) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) ctx.Fail("audio clip must be named by a string, got " + j.dump());
  const std::string name = j.get<std::string>();
  // Exists logs nothing, so an unknown name is reported through ctx with the scene's other load
  // errors.
  if (!AudioClips::Exists(name)) ctx.Fail("unknown audio clip \"" + name + "\"");
  v = AudioClips::Get(name);
}

Json FieldTraits<AudioClip*>::Write(AudioClip* const& v) { return v ? Json(v->name()) : Json(nullptr); }

}  // namespace engine
