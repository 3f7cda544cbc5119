#include "shop/DownloadGDrive.h"

#include <SDL.h>
#include <SDL_image.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

#ifndef ZUPI_SHOP_PICTURE_URL
#define ZUPI_SHOP_PICTURE_URL ""
#endif

namespace zupi {
namespace {

struct Download {
  bool ok = false;
  std::string error;
  std::string body;
};

// "http://host:port/path" -> ("http://host:port", "/path").
bool SplitUrl(const std::string& url, std::string& origin, std::string& path) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  size_t slash = url.find('/', scheme + 3);
  origin = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  return origin.size() > scheme + 3;
}

Download Fetch(const std::string& url) {
  Download d;
  std::string origin, path;
  if (!SplitUrl(url, origin, path)) {
    d.error = "enlace no válido";
    return d;
  }
  try {
    httplib::Client client(origin);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    client.set_follow_location(false);  // never leave the configured address
    auto res = client.Get(path.c_str());
    if (!res) {
      d.error = httplib::to_string(res.error());
    } else if (res->status != 200) {
      d.error = "HTTP " + std::to_string(res->status);
    } else {
      d.ok = true;
      d.body = std::move(res->body);
    }
  } catch (const std::exception& e) {
    d.error = e.what();
  }
  return d;
}

SDL_Surface* Decode(const std::string& bytes) {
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
  if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos ||
      fileName == "." || fileName == "..") {
    engine::Debug::LogWarning("GDRIVE: nombre de fichero no válido: " + fileName);
    finished = true;
    co_return;
  }
  const std::string folder = CacheFolder();
  std::error_code ec;
  if (!fs::exists(folder, ec)) {
    engine::Debug::Log("GDrive: Creando directorio");
    fs::create_directories(folder, ec);
  }
  const std::string file = folder + fileName;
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
  if (imageUri.empty() || imageUri != RemoteLink()) {
    engine::Debug::LogWarning("GDRIVE: enlace no configurado: " + imageUri);
    finished = true;
    co_return;
  }
  std::future<Download> pending = std::async(std::launch::async, Fetch, imageUri);
  // The condition captures a plain pointer: with g++ 12 a lambda owning a
  // shared object inside the co_await expression crashed on its release.
  std::future<Download>* ready = &pending;
  co_await engine::WaitUntil{[ready] { return ready->wait_for(std::chrono::seconds(0)) == std::future_status::ready; }};
  Download d = pending.get();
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
    if (IMG_SavePNG(copy, file.c_str()) != 0) engine::Debug::LogWarning("GDRIVE: no se pudo guardar " + file);
    SDL_FreeSurface(copy);
  }
  finished = true;
}

ZUPI_REGISTER(DownloadGDrive)

}  // namespace zupi
