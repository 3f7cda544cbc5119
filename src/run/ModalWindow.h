// The end-of-run points window: a mosquito carrying Zupi flies in while the
// score counts up from 0 in 1.1 s.
#pragma once

#include "platform/Fields.h"

namespace engine {
class Text;
class Camera;
}  // namespace engine

namespace zupi {

class ModalWindow : public engine::Component {
  ZUPI_COMPONENT(ModalWindow)
 public:
  engine::Ref<engine::Text> tfPoints, tfTime, tfDistance, tfEnemies, tfItems;
  engine::Ref<engine::GameObject> ZupiMosquito;
  engine::Vector3 m_zupiMosquitoStartPos{}, m_zupiMosquitoEndPosition{};
  engine::Ref<engine::Camera> m_camera;
  int m_tempPoints = 0;
  int m_points = 0;
  float m_realPoints = 0;
  float m_countStep = 1;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  void SetTime(const std::string& s);
  void SetDistance(const std::string& s);
  void SetEnemies(const std::string& s);
  void SetItemsCollected(const std::string& s);
  void SetPoints(const std::string&) {}

 private:
  bool m_mosquitoPlaced = false;
};

}  // namespace zupi
