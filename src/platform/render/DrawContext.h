// What a renderer component needs while the Renderer draws one camera's view
// (internal to render/).
#pragma once

#include <SDL.h>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"

namespace engine {

class Renderer;

struct DrawContext {
  Renderer* renderer = nullptr;
  SDL_Renderer* sdl = nullptr;
  const Camera* camera = nullptr;
  int targetW = 0, targetH = 0;  // pixels of the frame texture (= the screen)
  float pixelsPerUnit = 1;       // screen pixels per world unit for this camera

  // A world point in target pixels (SDL: origin top-left, y down).
  SDL_FPoint ToTarget(Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, static_cast<float>(targetH) - s.y};
  }
};

// Draws triangles in target pixels with the material's shader; uv with v up.
// Texture offset and scale repeat the texture (triangles are cut at the
// texture's edges).
void DrawMaterialTriangles(DrawContext& ctx, const Material& m, const std::vector<SDL_FPoint>& points,
                           const std::vector<Vector2>& uv, const std::vector<SDL_Color>& colors,
                           const std::vector<int>& triangles, Color tint);

SDL_Color ToSDL(Color c);

}  // namespace engine
