/*
 * Finds the recorded voice lines and ties them to scene data. Reading a VoiceText that names a
 * clip calls VoiceLines::Clip, whose first call loads the voice folder. Later calls only look
 * names up, and when no folder held any voices they give nullptr, so the text still loads without
 * sound.
 */
#include "frontend/VoiceText.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/audio/WavReader.h"

#ifndef ZUPI_VOICES_DIR
#define ZUPI_VOICES_DIR ""
#endif

namespace zupi {
namespace {

bool g_loaded = false;
int g_count = 0;

void LoadOnce() {
  if (g_loaded) return;
  // Set before the search, so a failed one is neither repeated nor warned about again.
  g_loaded = true;
  for (const std::string& folder : VoiceLines::Folders()) {
    g_count = engine::WavClips::LoadFolder(folder);
    // The first folder with at least one clip ends the search; folders are not merged.
    if (g_count > 0) {
      engine::Debug::Log("Voces: " + std::to_string(g_count) + " frases de " + folder);
      return;
    }
  }
  std::string looked;
  for (const std::string& folder : VoiceLines::Folders()) looked += (looked.empty() ? "" : ", ") + folder;
  engine::Debug::LogWarning("Voces: no hay frases grabadas en " + looked +
                            " (las hace el objetivo zupi_voices al compilar, con espeak-ng); Zupi no hablará");
}

}  // namespace

std::vector<std::string> VoiceLines::Folders() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("ZUPI_VOICES")) out.push_back(env);
  if (char* base = SDL_GetBasePath()) {
    // SDL's base path ends with a separator, so none is added. The string belongs to the caller
    // and must go back through SDL_free.
    out.push_back(std::string(base) + "voices");
    SDL_free(base);
  }
  // Run from the build folder, the game's own folder is the build's.
  if (*ZUPI_VOICES_DIR && std::find(out.begin(), out.end(), ZUPI_VOICES_DIR) == out.end())
    out.push_back(ZUPI_VOICES_DIR);
  return out;
}

engine::AudioClip* VoiceLines::Clip(const std::string& name) {
  LoadOnce();
  // With no voices loaded every name gives nullptr, even one that AudioClips knows from elsewhere.
  if (g_count == 0 || !engine::AudioClips::Exists(name)) return nullptr;
  return engine::AudioClips::Get(name);
}

int VoiceLines::loadedCount() { return g_count; }

}  // namespace zupi

namespace engine {

void FieldTraits<zupi::VoiceText>::Read(zupi::VoiceText& v, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("a voice line is an object {\"Text\", \"audioFile\"}, got " + j.dump());
  v.Text = j.value("Text", std::string());
  const Json clip = j.value("audioFile", Json());
  // A missing or null audioFile means a line without a clip, as an empty name does; a number or an
  // object is reported as an error.
  if (!clip.is_null() && !clip.is_string()) ctx.Fail("audioFile must name a clip, got " + clip.dump());
  std::string name = clip.is_string() ? clip.get<std::string>() : std::string();
  v.audioFile = name.empty() ? nullptr : zupi::VoiceLines::Clip(name);
}

Json FieldTraits<zupi::VoiceText>::Write(const zupi::VoiceText& v) {
  // The name is taken from the clip, so a line whose clip was not found is written with null.
  return {{"Text", v.Text}, {"audioFile", v.audioFile ? Json(v.audioFile->name()) : Json(nullptr)}};
}

}  // namespace engine
