// MosquitoMenuMovement: a mosquito crosses the menu bobbing on a sine and,
// once it has left the view, turns round and comes back at a new height and
// speed from the side it left. It works in local units of a parent scaled
// by 0.4 (the factor in the leaving test), so the parent sets its pace and
// reach on screen. The picture faces left; it is mirrored while flying right.
//
// Lifecycle: reads its sprite's outline and the camera at Start, moves
// every frame.
#pragma once

#include <vector>

#include "platform/Fields.h"

namespace zupi {

class MosquitoMenuMovement : public engine::Component {
  ZUPI_COMPONENT(MosquitoMenuMovement)
 public:
  void Start() override;
  void Update() override;

  // Whether every outline point is past the view on the side it flies to.
  bool HasLeftTheView(float x) const;

  static void Fields(engine::FieldList& f);

  float movingSpeed = 0.1f;  // local units per second; the sign is the direction
  std::vector<engine::Vector2> spriteVertices;
  float baseLineY = 0;

 private:
  void TurnBack();
  void FaceDirection();

  float m_viewportMaxX = 0;
  float m_viewportMinX = 0;
};

}  // namespace zupi
