/*
 * Projects the sprite's corners once in Start as a baseline, then again on each Update, and logs
 * when the first corner's height has changed. A null gameBackground marks the probe as idle, and
 * Update checks it before touching the sprite or the camera.
 */
#include "backgrounds/InGameEndlessBackground.h"

#include <sstream>

#include "platform/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"

namespace zupi {

namespace {
std::string Text(engine::Vector2 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ")";
  return s.str();
}
std::string Text(engine::Vector3 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}
}  // namespace

void InGameEndlessBackground::Start() {
  cam = engine::Camera::main();
  scrRes = {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
  engine::GameObject* child = gameObject()->FindChild("bkgEndless");
  gameBackground = child ? child->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!gameBackground || !gameBackground->sprite || !cam) {
    engine::Debug::Log("Mal, no encuento el fondo :/");
    // Cleared even when only the sprite or camera is missing, so that this one reference tells
    // Update to do nothing.
    gameBackground = nullptr;
    return;
  }
  spriteVertex = gameBackground->sprite->vertices();
  // Update compares against this baseline, and an empty one keeps it silent.
  screenVertexPos = Project();
  std::string line = "Fondo detectado! -> " + Text(gameBackground->sprite->size()) + " | ";
  for (size_t i = 0; i < spriteVertex.size() && i < 4; ++i) line += (i ? " _ " : "") + Text(spriteVertex[i]);
  engine::Debug::Log(line);
  LogScreenPositions();
}

std::vector<engine::Vector3> InGameEndlessBackground::Project() const {
  std::vector<engine::Vector3> out;
  for (engine::Vector2 v : spriteVertex) out.push_back(cam->WorldToScreenPoint(engine::Vector3(v)));
  return out;
}

void InGameEndlessBackground::LogScreenPositions() const {
  std::string line = "Posición de los vértices en pantalla: ";
  for (size_t i = 0; i < screenVertexPos.size(); ++i) line += (i ? ", " : "") + Text(screenVertexPos[i]);
  engine::Debug::Log(line + " || " + std::to_string(screenVertexPos.size()));
}

void InGameEndlessBackground::Update() { UpdateBkgVertexScreenPosition(); }

void InGameEndlessBackground::UpdateBkgVertexScreenPosition() {
  if (!gameBackground || !cam) return;
  std::vector<engine::Vector3> now = Project();
  // Compares only the first corner's y, so a purely sideways move logs nothing and keeps the old
  // positions.
  if (now.empty() || screenVertexPos.empty() || now[0].y == screenVertexPos[0].y) return;
  screenVertexPos = now;
  LogScreenPositions();
  // Turns world units into pixels; orthographicSize is half the view's height. A sprite 10 units
  // high, on 960 pixels with size 5, gives 10 * 960 / 10 = 960.
  float spriteHeight = gameBackground->sprite->size().y * cam->pixelHeight() / (2 * cam->orthographicSize);
  // With a 960-pixel screen and that sprite the limit is 0, so the line is logged once the first
  // corner is below the bottom edge, and again at each later vertical change there.
  if (screenVertexPos[0].y < scrRes.y - spriteHeight) engine::Debug::Log("Instanciamos bkg en la posición ");
}

ZUPI_REGISTER(InGameEndlessBackground)

}  // namespace zupi
