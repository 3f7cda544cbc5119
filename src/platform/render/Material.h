// Materials: how a renderer colours its pixels. A material names a shader
// (one of the built-in drawing styles below) and carries its properties:
// textures with offset and scale, floats and colours.
//
// Built-in shaders:
//   "Sprites/Default"    _MainTex x vertex colour x _Color (the default)
//   "Unlit/Texture"      the same, for meshes
//   "GUI/Text Shader"    a flat silhouette: _Color where _MainTex is opaque
//   "Sky/DayNight"       _MainTex blended into _SecondTex by _MixValue (0..1),
//                        tinted by _Color; alias "Zentrik/reference"
//   "ImageEffect/Drunk"  full-screen pass: rows sway sideways by
//                        _Amplitude (fraction of the width) at _Frequency, _Speed
//
// Lifecycle: materials are shared values (std::shared_ptr). Material::Load
// gives the one shared instance of assets/materials/<name>.json; a
// renderer's material() makes its own copy on first use, as game code
// expects when it changes one object's look.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/FieldContext.h"
#include "platform/Math.h"

namespace engine {

class Sprite;

class Material {
 public:
  Material() = default;
  explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

  static std::shared_ptr<Material> Load(const std::string& name);
  static std::shared_ptr<Material> Create(const std::string& shader) { return std::make_shared<Material>(shader); }
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const;
  void SetColor(const std::string& name, Color c) { colors_[name] = c; }
  Color GetColor(const std::string& name) const;  // white when unset
  Color color() const { return GetColor("_Color"); }
  void SetColor(Color c) { SetColor("_Color", c); }

  void SetTexture(const std::string& name, Sprite* texture);
  Sprite* GetTexture(const std::string& name) const;
  Sprite* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Sprite* s) { SetTexture("_MainTex", s); }

  void SetTextureOffset(const std::string& name, Vector2 offset) { offsets_[name] = offset; }
  Vector2 GetTextureOffset(const std::string& name) const;
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }
  void SetTextureScale(const std::string& name, Vector2 scale) { scales_[name] = scale; }
  Vector2 GetTextureScale(const std::string& name) const;

  // Reads {"shader": ..., "textures": {"_MainTex": "sprite/name"}, "floats": {...},
  // "colors": {"_Color": [r, g, b, a]}, "offsets": {"_MainTex": [x, y]}, "scales": {...}}.
  void ReadJson(const Json& j, LoadContext* ctx = nullptr);

  std::string name;
  std::string shader = "Sprites/Default";

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, Sprite*> textures_;
  std::map<std::string, Vector2> offsets_;
  std::map<std::string, Vector2> scales_;
};

using MaterialRef = std::shared_ptr<Material>;

// Scene data: a material is a name under assets/materials/ (shared) or an inline object.
template <>
struct FieldTraits<MaterialRef> {
  static void Read(MaterialRef& v, const Json& j, LoadContext& ctx);
  static Json Write(const MaterialRef& v);
  // Copies of an object share their template's material, as sharedMaterial does.
  static void Copy(MaterialRef& d, const MaterialRef& s, const CloneContext&) { d = s; }
};

}  // namespace engine
