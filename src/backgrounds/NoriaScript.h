// Turns a Ferris wheel a fixed angle every frame and keeps its direct
// children (the cabins) upright, so they hang level while the wheel spins.
//
// Lifecycle: nothing to set up; works from Update for the scene's life.
#pragma once

#include "platform/Fields.h"

namespace zupi {

class NoriaScript : public engine::Component {
  ZUPI_COMPONENT(NoriaScript)
 public:
  static void Fields(engine::FieldList& f);

  void Update() override;

  float NoriaSpeed = 1;     // degrees per frame, whatever the frame time
  float NoriaRotation = 0;  // the wheel's last rotation, degrees
};

}  // namespace zupi
