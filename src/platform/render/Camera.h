// Camera: an orthographic view of the world. Screen points are pixels of
// the game's screen with the origin at the bottom-left; viewport points run
// 0..1 across it; z of a screen or viewport point is the distance in front
// of the camera (world z minus the camera's z).
//
// Camera::main() is the first enabled camera whose object is tagged
// "MainCamera". Cameras draw in order of depth (lowest first).
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/render/Bounds.h"

namespace engine {

class Camera : public Component {
  ZUPI_COMPONENT(Camera)
 public:
  static Camera* main();
  static std::vector<Camera*> allCameras();  // enabled ones, by depth

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // Half the view's width in world units.
  float orthographicHalfWidth() const { return orthographicSize * aspect(); }
  // The world rectangle the camera sees (z is the camera's).
  Bounds viewBounds() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;

  void OnEnable() override;
  void OnDisable() override;

  // ---- scene data --------------------------------------------------------------
  float orthographicSize = 2.6666667f;  // half the view's height in world units
  float depth = 0;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool clearWithBackground = true;  // false: draws over what lower cameras drew
  int cullingMask = -1;             // layers (GameObject::layer) it draws

  static void Fields(FieldList& f);
};

}  // namespace engine
