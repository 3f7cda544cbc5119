// The sky of a run: a quad whose material scrolls its texture with the
// camera and blends the day picture into the night one as the hero climbs
// from `sky_BeginNightMeters` to `sky_EndNightMeters`. Past the night's end
// it shows the space backdrop, stops the cloud and island spawners, and
// fades itself out between 1.5 and 2 times that height. It follows the
// highest point reached, so falling back never brings the day back.
//
// Lifecycle: wakes with the scene (finds the camera, its material, the
// hero); works from Update. Without tuning values (both 0 before the title
// data arrives) it stays in its day phase.
#pragma once

#include <string>

#include "platform/Fields.h"
#include "platform/render/Material.h"

namespace engine {
class Camera;
}

namespace zupi {

class BkgFloatingLandSpawner;
class BkgObjectSpawner;

class InGameOffsetBkg : public engine::Component {
  ZUPI_COMPONENT(InGameOffsetBkg)
 public:
  static void Fields(engine::FieldList& f);

  void Awake() override;
  void Start() override;
  void Update() override;

  void calculateOffsetFromCameraPos();
  float mix() const { return m_mix; }
  engine::Color skyColor() const { return bkgColor; }

  engine::Material* bkgMaterial = nullptr;
  std::string shader;
  engine::Ref<engine::GameObject> SpaceBackgroundPlane;
  engine::Ref<BkgFloatingLandSpawner> floatingSpawner;
  engine::Ref<BkgObjectSpawner> bkgObjectSpawner;
  float parallaxValue = 10;
  float m_YOffset = 0;
  float m_mix = 0;
  float m_growingPlayerHeight = 0;
  engine::Ref<engine::Camera> m_camera;
  engine::Ref<engine::GameObject> player;
  engine::Color bkgColor = engine::Color::White();

 private:
  void FollowHeight(float h, float begin, float end);
  void OpenOntoSpace();
  void FadeOut(float end);
};

}  // namespace zupi
