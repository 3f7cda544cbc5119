// Base of the segment creators of a configurable generator that was never
// finished: it only measures the stage (the screen's top-right corner).
#pragma once

#include "platform/Fields.h"

namespace engine {
class Camera;
}

namespace zupi {

class SegmentCreatorBase : public engine::Component {
  ZUPI_COMPONENT(SegmentCreatorBase)
 public:
  engine::Ref<engine::GameObject> iniTrigger, endTrigger;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void CreateSegment(engine::Vector3 startPos, float sizeUnits);

  engine::Ref<engine::Camera> m_camera;
  engine::Vector3 stageDimensions{};

 private:
  void MeasureStage();
};

}  // namespace zupi
