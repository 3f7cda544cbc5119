/*
 * Shows one picture, taken from disk when the file exists and from the network otherwise. Start
 * passes a fixed name to GetImage, a coroutine that checks the name, looks in the cache, checks
 * the link, downloads, shows and saves, in that order. Each way out sets finished, refusals and
 * failures included, so code polling it does not wait forever on a failed picture.
 */
#include "shop/DownloadGDrive.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/net/HttpGet.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

#ifndef ZUPI_SHOP_PICTURE_URL
#define ZUPI_SHOP_PICTURE_URL ""
#endif

namespace zupi {
namespace {

SDL_Surface* Decode(const std::string& bytes) {
  // SDL reads the bytes in place, without a copy, so they must outlive the decoding. The 1 passed
  // to IMG_Load_RW closes the stream even when decoding fails; a surface returned belongs to the
  // caller.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw ? IMG_Load_RW(rw, 1) : nullptr;
}

}  // namespace

void DownloadGDrive::Fields(engine::FieldList& f) { f("uiRawImage", &DownloadGDrive::uiRawImage); }

std::string DownloadGDrive::RemoteLink() { return remoteLinkOverride.value_or(ZUPI_SHOP_PICTURE_URL); }

std::string DownloadGDrive::CacheFolder() {
  engine::Engine* e = engine::Engine::Current();
  std::string dir = e && !e->options().dataDir.empty() ? e->options().dataDir : engine::KeyValueStore::DefaultFolder();
  return dir + "/ShopItems/";
}

void DownloadGDrive::Start() { StartCoroutine(GetImage("casco.png", RemoteLink())); }

engine::Task DownloadGDrive::GetImage(std::string fileName, std::string imageUri) {
  finished = false;
  namespace fs = std::filesystem;
  // The name is appended to the folder unchanged, so a separator or a dot name would lead out of
  // the cache or name a folder.
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
      fileName == "." || fileName == "..") {
    engine::Debug::LogWarning("GDRIVE: nombre de fichero no válido: " + fileName);
    finished = true;
    co_return;
  }
  const std::string folder = CacheFolder();
  // The error_code overloads report failures without throwing. If the folder cannot be made, the
  // picture is still shown and only the save logs a warning.
  std::error_code ec;
  if (!fs::exists(folder, ec)) {
    engine::Debug::Log("GDrive: Creando directorio");
    fs::create_directories(folder, ec);
  }
  const std::string file = folder + fileName;
  // Capturing fileName by reference works because the parameter is taken by value and lives in the
  // coroutine's frame.
  auto show = [this, &fileName](SDL_Surface* surface) {
    engine::Sprite* sprite = engine::SpriteLibrary::AddFromSurface("remote/" + fileName, surface);
    if (uiRawImage) uiRawImage->texture = sprite;
  };
  if (fs::exists(file, ec)) {
    engine::Debug::Log("GDrive: El fichero existe en local, lo cargamos.");
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (SDL_Surface* s = Decode(bytes.str()))
      show(s);
    else
      engine::Debug::LogWarning("GDRIVE: no se pudo leer " + file);
    finished = true;
    co_return;
  }
  // Checked after the disk lookup, so a cached picture needs no link.
  if (imageUri.empty() || imageUri != RemoteLink()) {
    engine::Debug::LogWarning("GDRIVE: enlace no configurado: " + imageUri);
    finished = true;
    co_return;
  }
  // The coroutine's frame owns the request across the wait; the plain pointer below is valid only
  // as long as this one.
  std::unique_ptr<engine::net::HttpGet> pending = engine::net::HttpGet::Start(imageUri);
  // The condition captures a plain pointer: with g++ 12 a lambda owning a
  // shared object inside the co_await expression crashed on its release.
  engine::net::HttpGet* ready = pending.get();
  co_await engine::WaitUntil{[ready] { return ready->done(); }};
  engine::net::HttpResult d = pending->Take();
  SDL_Surface* surface = d.ok ? Decode(d.body) : nullptr;
  if (!d.ok || !surface) {
    engine::Debug::Log("GDRIVE: " + (d.ok ? std::string("la respuesta no es una imagen") : d.error));
    finished = true;
    co_return;
  }
  engine::Debug::Log("GDrive: downloaded texture with uri " + imageUri + " and height " + std::to_string(surface->h));
  show(surface);
  engine::Debug::Log("GDrive: guardando a disco");
  // The sprite owns the surface now; write from a decoded copy of the body.
  if (SDL_Surface* copy = Decode(d.body)) {
    // Saved as PNG whatever format the body arrived in.
    if (IMG_SavePNG(copy, file.c_str()) != 0) engine::Debug::LogWarning("GDRIVE: no se pudo guardar " + file);
    SDL_FreeSurface(copy);
  }
  finished = true;
}

ZUPI_REGISTER(DownloadGDrive)

}  // namespace zupi
