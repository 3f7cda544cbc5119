// Meshes built at run time (vertices in the object's local units, triangles
// as index triples, texture coordinates with v up, optional vertex colours),
// the MeshFilter that holds one and the MeshRenderer that draws it through
// its material.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/RendererComponent.h"

namespace engine {

class Mesh {
 public:
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  std::vector<Vector2> uv;
  std::vector<Color> colors;  // empty: white

  void Clear();
  Bounds bounds() const;  // local
  // A 1 x 1 quad centred on the origin, uv 0..1.
  static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);
};

using MeshRef = std::shared_ptr<Mesh>;

// Scene data: "Quad" (a unit quad), [w, h] (a quad of that size), or null.
template <>
struct FieldTraits<MeshRef> {
  static void Read(MeshRef& v, const Json& j, LoadContext& ctx);
  static Json Write(const MeshRef& v);
  static void Copy(MeshRef& d, const MeshRef& s, const CloneContext&) { d = s ? std::make_shared<Mesh>(*s) : nullptr; }
};

class MeshFilter : public Component {
  ZUPI_COMPONENT(MeshFilter)
 public:
  MeshRef mesh;
  static void Fields(FieldList& f);
};

class MeshRenderer : public RendererComponent {
  ZUPI_COMPONENT(MeshRenderer)
 public:
  Bounds bounds() const override;
  void Draw(DrawContext& ctx) override;
  bool DrawCoveringTarget(DrawContext& ctx) override;
  static void Fields(FieldList& f);
};

}  // namespace engine
