/*
 * Converts the screen's far pixel corner to world units at start and again on every CreateSegment,
 * which uses neither of its arguments.
 */
#include "level/SegmentCreatorBase.h"

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/render/Camera.h"

namespace zupi {

void SegmentCreatorBase::Fields(engine::FieldList& f) {
  f("iniTrigger", &SegmentCreatorBase::iniTrigger)("endTrigger", &SegmentCreatorBase::endTrigger);
}

void SegmentCreatorBase::Start() { MeasureStage(); }

void SegmentCreatorBase::CreateSegment(engine::Vector3, float) { MeasureStage(); }

void SegmentCreatorBase::MeasureStage() {
  m_camera = engine::Camera::main();
  // Without a main camera the previous measure stays, or zero if there has been none.
  if (!m_camera) return;
  stageDimensions = m_camera->ScreenToWorldPoint(
      {static_cast<float>(m_camera->pixelWidth()), static_cast<float>(m_camera->pixelHeight()), 0});
}

ZUPI_REGISTER(SegmentCreatorBase)

}  // namespace zupi
