/*
 * Stores a shader's named values in one map per kind and fills them from JSON. Materials come in
 * two ways: Load reads a named file once and shares the result, while a field holding an object
 * builds a material of its own. Both go through ReadJson, which reports a bad entry and carries on
 * with the rest.
 */
#include "platform/render/Material.h"

#include <fstream>
#include <map>

#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/Sprite.h"

namespace engine {

bool Material::HasProperty(const std::string& n) const {
  return floats_.count(n) || colors_.count(n) || textures_.count(n) || offsets_.count(n);
}

// Getters answer an unset name with a neutral value instead of failing: 0, white, no texture,
// offset (0, 0) or scale (1, 1). The lookup uses find, so asking does not create an entry.
float Material::GetFloat(const std::string& n) const {
  auto it = floats_.find(n);
  return it == floats_.end() ? 0.f : it->second;
}

Color Material::GetColor(const std::string& n) const {
  auto it = colors_.find(n);
  return it == colors_.end() ? Color::White() : it->second;
}

void Material::SetTexture(const std::string& n, Sprite* t) { textures_[n] = t; }

Sprite* Material::GetTexture(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? nullptr : it->second;
}

Vector2 Material::GetTextureOffset(const std::string& n) const {
  auto it = offsets_.find(n);
  return it == offsets_.end() ? Vector2{} : it->second;
}

Vector2 Material::GetTextureScale(const std::string& n) const {
  auto it = scales_.find(n);
  return it == scales_.end() ? Vector2{1, 1} : it->second;
}

void Material::ReadJson(const Json& j, LoadContext* ctx) {
  // Reports to the load context when there is one and to the log in either case. It does not
  // throw, so reading continues after it.
  auto fail = [&](const std::string& what) {
    if (ctx) ctx->Fail("material " + name + ": " + what);
    Log::Write(LogLevel::Error, "material " + name + ": " + what);
  };
  auto vec2 = [&](const Json& v) -> Vector2 {
    if (!v.is_array() || v.size() != 2) {
      fail("[x, y] expected, got " + v.dump());
      return {};
    }
    return {v[0].get<float>(), v[1].get<float>()};
  };
  if (!j.is_object()) return fail("an object expected");
  if (j.contains("shader")) shader = j["shader"].get<std::string>();
  if (j.contains("textures"))
    for (auto& [k, v] : j["textures"].items()) {
      // JSON null is a valid way to say "no texture". An unknown name is reported and then stored
      // as null as well.
      Sprite* s = v.is_string() ? SpriteLibrary::Get(v.get<std::string>()) : nullptr;
      if (!s && !v.is_null()) fail("unknown texture " + v.dump());
      textures_[k] = s;
    }
  if (j.contains("floats"))
    for (auto& [k, v] : j["floats"].items()) floats_[k] = v.get<float>();
  if (j.contains("colors"))
    for (auto& [k, v] : j["colors"].items()) {
      // A colour is a hex string or an array of three or four numbers; with three, as in [1, 0.5,
      // 0], alpha is 1.
      if (v.is_string())
        colors_[k] = Color::FromHex(v.get<std::string>());
      else if (v.is_array() && v.size() >= 3)
        colors_[k] = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.f};
      else
        fail("bad colour " + v.dump());
    }
  if (j.contains("offsets"))
    for (auto& [k, v] : j["offsets"].items()) offsets_[k] = vec2(v);
  if (j.contains("scales"))
    for (auto& [k, v] : j["scales"].items()) scales_[k] = vec2(v);
}

// Everyone who asks for the same name gets the same object, so a value set through one holder
// shows for all. Failures are not cached: the next call tries the file again.
std::shared_ptr<Material> Material::Load(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Material>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::string path = Assets::Path("materials/" + name + ".json");
  std::ifstream in(path);
  if (!in) {
    Log::Write(LogLevel::Error, "material " + name + " not found (" + path + ")");
    return nullptr;
  }
  // The last argument turns exceptions off; a syntax error yields a discarded value, tested below.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    Log::Write(LogLevel::Error, "material " + name + ": bad JSON in " + path);
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  // Set before ReadJson, whose messages contain the name. No context is passed here, so bad
  // entries reach only the log and the material is still cached with what could be read.
  m->name = name;
  m->ReadJson(j);
  return cache[name] = m;
}

void FieldTraits<MaterialRef>::Read(MaterialRef& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
  } else if (j.is_string()) {
    v = Material::Load(j.get<std::string>());
    if (!v) ctx.Fail("unknown material \"" + j.get<std::string>() + "\"");
  } else if (j.is_object()) {
    // Built anew for each field and kept out of Load's cache, so changing it does not affect other
    // objects. Its errors reach the load context too.
    v = std::make_shared<Material>();
    v->name = j.value("name", std::string("inline"));
    v->ReadJson(j, &ctx);
  } else {
    ctx.Fail("a material is a name or an object, got " + j.dump());
  }
}

Json FieldTraits<MaterialRef>::Write(const MaterialRef& v) { return v ? Json(v->name) : Json(nullptr); }

}  // namespace engine
