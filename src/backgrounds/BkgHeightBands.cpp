/*
 * Sets decorations up the climb one at a time, hashing each piece's number to get its template,
 * side, offset, mirroring and the gap to the next. Update keeps the next height and the running
 * count; TemplateFor turns a height into a band and picks from that band's slice of the template
 * list. Each choice has its own salt, so that they do not move together.
 */
#include "backgrounds/BkgHeightBands.h"

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"

namespace zupi {

void BkgHeightBands::Fields(engine::FieldList& f) {
  f("objectsToSpawn", &BkgHeightBands::objectsToSpawn)("bandSizes", &BkgHeightBands::bandSizes)(
      "bandHeight", &BkgHeightBands::bandHeight)("spacing", &BkgHeightBands::spacing)("startHeight",
                                                                                      &BkgHeightBands::startHeight);
}

float BkgHeightBands::Hash(int n, int salt) {
  uint32_t h = static_cast<uint32_t>(n) * 2654435761u ^ static_cast<uint32_t>(salt) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h % 10000u) / 10000.f;
}

int BkgHeightBands::BandAt(float y) const {
  return y <= 0 || bandHeight <= 0 ? 0 : static_cast<int>(std::floor(y / bandHeight));
}

// With bandSizes {3, 2} and bandHeight 50, y = 60 is band 1 and picks template 3 or 4; y = 120 is
// band 2, which wraps to band 0 and templates 0 to 2.
engine::GameObject* BkgHeightBands::TemplateFor(int n, float y) const {
  if (bandSizes.empty()) return nullptr;
  int band = BandAt(y) % static_cast<int>(bandSizes.size());
  int first = 0;
  for (int i = 0; i < band; ++i) first += bandSizes[static_cast<size_t>(i)];
  int size = bandSizes[static_cast<size_t>(band)];
  if (size <= 0) return nullptr;
  int pick = first + static_cast<int>(Hash(n, 1) * static_cast<float>(size)) % size;
  if (pick >= static_cast<int>(objectsToSpawn.size())) return nullptr;
  return objectsToSpawn[static_cast<size_t>(pick)].get();
}

void BkgHeightBands::Update() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam || objectsToSpawn.empty()) return;
  float top = cam->transform().position().y + cam->orthographicSize;
  if (m_nextY < startHeight) m_nextY = std::max(startHeight, top);
  // A screen ahead of the view, one piece at a time per frame.
  if (m_nextY > top + 2 * cam->orthographicSize) return;
  // Number and height move on before the template is looked up, so a band without one is climbed
  // past instead of holding up the rest.
  int n = m_count++;
  float y = m_nextY;
  // A spacing of 2.6 gives gaps from 1.95 to just under 3.25.
  m_nextY += spacing * (0.75f + 0.5f * Hash(n, 2));
  engine::GameObject* tmpl = TemplateFor(n, y);
  if (!tmpl) return;
  float side = Hash(n, 3) < 0.5f ? -1.f : 1.f;
  float x = side * (0.55f + 0.7f * Hash(n, 4));
  engine::GameObject* piece = engine::Instantiate(tmpl, engine::Vector3{x, y, 6}, 0, gameObject());
  piece->name = "Band_" + std::to_string(BandAt(y)) + "_" + std::to_string(n);
  if (Hash(n, 5) < 0.5f) {
    engine::Vector3 s = piece->transform().localScale();
    piece->transform().SetLocalScale({-s.x, s.y, s.z});  // now and then the other way round
  }
}

ZUPI_REGISTER(BkgHeightBands)

}  // namespace zupi
