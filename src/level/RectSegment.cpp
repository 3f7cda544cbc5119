/*
 * Builds two textured quads sized from the camera's view and stacks them so that they cover the
 * view in turn. Start makes the meshes and calls PivotSegments to lift one onto the other. Update
 * then repeats that call whenever the top of either quad has dropped below the view. The measuring
 * helpers depend on the vertex order that MakeQuad lays down.
 */
#include "level/RectSegment.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

using engine::GameObject;
using engine::Vector3;

void RectSegment::Fields(engine::FieldList& f) {
  f("MeshObjectA", &RectSegment::MeshObjectA)("MeshObjectB", &RectSegment::MeshObjectB)(
      "meshMaterial", &RectSegment::meshMaterial)("spotSprite", &RectSegment::spotSprite);
}

void RectSegment::Start() {
  m_cam = engine::Camera::main();
  if (!m_cam || !MeshObjectA || !MeshObjectB) return;
  // Done before the quads are built, since they become children of this object.
  transform().SetPosition(m_cam->transform().position() + Vector3{0, 0, 20});
  MakeQuad(MeshObjectA.get(), "SegmentA");
  MakeQuad(MeshObjectB.get(), "SegmentB");
  PivotSegments();
}

void RectSegment::MakeQuad(GameObject* meshObj, const std::string& name) {
  meshObj->SetParent(gameObject(), true);
  meshObj->name = name;
  auto* filter = meshObj->GetComponent<engine::MeshFilter>();
  if (!filter) filter = meshObj->AddComponent<engine::MeshFilter>();
  auto* mr = meshObj->GetComponent<engine::MeshRenderer>();
  if (!mr) mr = meshObj->AddComponent<engine::MeshRenderer>();
  mr->sharedMaterial = meshMaterial;
  auto mesh = std::make_shared<engine::Mesh>();
  float w = static_cast<float>(m_cam->pixelWidth()), h = static_cast<float>(m_cam->pixelHeight());
  // Bottom left, bottom right, top left, top right, in pixels and 10 units from the camera. The
  // upper pair lies at twice the screen height. GetBotonVertex reads index 0 and GetTopVertex
  // index 2, so this order must not change.
  const Vector3 px[4] = {{0, 0, 10}, {w, 0, 10}, {0, 2 * h, 10}, {w, 2 * h, 10}};
  for (int i = 0; i < 4; ++i) {
    Vector3 v = m_cam->ScreenToWorldPoint(px[i]);
    mesh->vertices.push_back(v);
    GameObject* spot = gameObject()->world()->CreateObject("Spot_" + std::to_string(i));
    spot->SetParent(meshObj, false);
    spot->transform().SetLocalPosition(v);
    spot->AddComponent<engine::SpriteRenderer>()->sprite = spotSprite;
  }
  // Two triangles that share the diagonal from top left to bottom right, both wound clockwise so
  // that they face the same way.
  mesh->triangles = {0, 2, 1, 2, 3, 1};
  mesh->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  filter->mesh = mesh;
}

float RectSegment::GetTopVertex(GameObject* go) {
  auto* f = go ? go->GetComponent<engine::MeshFilter>() : nullptr;
  if (!f || !f->mesh || f->mesh->vertices.size() < 4) return 0;
  // Only the object's y is added to the vertex, so the result holds for quads that are neither
  // scaled nor rotated.
  return f->mesh->vertices[2].y + go->transform().position().y;
}

float RectSegment::GetBotonVertex(GameObject* go) {
  auto* f = go ? go->GetComponent<engine::MeshFilter>() : nullptr;
  if (!f || !f->mesh || f->mesh->vertices.empty()) return 0;
  return f->mesh->vertices[0].y + go->transform().position().y;
}

void RectSegment::PivotSegments() {
  GameObject* a = MeshObjectA.get();
  GameObject* b = MeshObjectB.get();
  if (!a || !b) return;
  // After the swap `a` is the higher quad and `b` the one to move. When the tops are equal, as
  // with two quads in the same place, MeshObjectB moves.
  if (GetTopVertex(a) < GetTopVertex(b)) std::swap(a, b);
  // Sets the bottom of `b` on the top of `a`. With `a` from 0 to 20 and `b` from -20 to 0, the
  // shift is 20 - (-20) = 40 and `b` ends up from 20 to 40.
  b->transform().Translate({0, GetTopVertex(a) - GetBotonVertex(b), 0});
}

bool RectSegment::IsSegmentOutOfScreenBotton() const {
  if (!m_cam) return false;
  float bottom = m_cam->ViewportToWorldPoint({0, 0, 0}).y;
  // If just one top is below the view it is the lower one, which is the quad PivotSegments picks
  // to move.
  return GetTopVertex(MeshObjectA.get()) < bottom || GetTopVertex(MeshObjectB.get()) < bottom;
}

Vector3 RectSegment::GetSegmentDisplacement() const {
  return m_cam ? Vector3{0, 2 * m_cam->ViewportToWorldPoint({1, 1, 0}).y, 0} : Vector3{};
}

void RectSegment::Update() {
  if (!m_cam || !MeshObjectA || !MeshObjectB) return;
  if (!gameObject()->children().empty()) {
    float low = GetBotonVertex(gameObject()->children()[0]);
    // Logs on change only, so a backdrop at rest does not fill the log every frame.
    if (low != lastHeight) {
      lastHeight = low;
      engine::Debug::Log("PosInfY: " + std::to_string(low));
    }
  }
  if (IsSegmentOutOfScreenBotton()) PivotSegments();
}

ZUPI_REGISTER(RectSegment)

}  // namespace zupi
