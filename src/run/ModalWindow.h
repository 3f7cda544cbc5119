// The end-of-run points window: a mosquito carrying Zupi flies in while the
// score counts up from 0 in 1.1 s, under the run's figures, its Diamantitos
// and the balance. Its buttons start the same run again ("Otra vez") or go
// to the menu ("Menú"); left alone for `idleReturnSeconds` (no touch, click
// or key) it goes to the scene the end of the run named.
#pragma once

#include <string>

#include "platform/Fields.h"

namespace engine {
class Text;
class Camera;
}  // namespace engine

namespace zupi {

class ModalWindow : public engine::Component {
  ZUPI_COMPONENT(ModalWindow)
 public:
  engine::Ref<engine::Text> tfPoints, tfTime, tfDistance, tfEnemies, tfItems, tfDiamantitos, tfBalance;
  engine::Ref<engine::GameObject> ZupiMosquito;
  engine::Vector3 m_zupiMosquitoStartPos{}, m_zupiMosquitoEndPosition{};
  engine::Ref<engine::Camera> m_camera;
  int m_tempPoints = 0;
  int m_points = 0;
  float m_realPoints = 0;
  float m_countStep = 1;
  float idleReturnSeconds = 30;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  void SetTime(const std::string& s);
  void SetDistance(const std::string& s);
  void SetEnemies(const std::string& s);
  void SetItemsCollected(const std::string& s);
  void SetPoints(const std::string&) {}

  // The end of the run hands over the return: after the idle time, to `scene`.
  void ReturnWhenIdle(const std::string& scene);
  bool ReturnsWhenIdle() const { return !m_idleScene.empty(); }
  // The buttons: a new run in this run's scene (its world), or the menu.
  void PlayAgain();
  void GoToMenu();

 private:
  void CountIdle();
  bool m_mosquitoPlaced = false;
  std::string m_idleScene;
  float m_idleFor = 0;
  bool m_leaving = false;
};

}  // namespace zupi
