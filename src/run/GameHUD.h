// The heads-up display of a run: score, Diamantitos, apex height and clock
// every frame; pause; four power-up buttons; the continue window; the
// end-of-run points windows; a volume label and a debug panel.
#pragma once

#include <string>

#include "platform/Fields.h"
#include "platform/Notice.h"

namespace engine {
class Text;
class Slider;
}  // namespace engine

namespace zupi {

class AcelerometerInput;
class ObjectPoolManager;

class GameHUD : public engine::Component {
  ZUPI_COMPONENT(GameHUD)
 public:
  engine::Ref<engine::GameObject> blockingPanel;
  engine::Ref<engine::GameObject> volumeTF;
  engine::Ref<engine::Text> tfPoints, tfDiamantitos, tfHeight, tfTime;
  engine::Ref<engine::Text> tfPowerUp1;
  engine::Ref<engine::GameObject> buttonBar;
  float lastTimePressedPU1 = -9999;
  engine::Ref<engine::Text> tfPowerUp2;
  engine::Ref<engine::GameObject> powerUp2;
  float lastTimePressedPU2 = -9999;
  engine::Ref<engine::Text> tfPowerUp3;
  engine::Ref<engine::GameObject> powerUp3;
  float lastTimePressedPU3 = -9999;
  engine::Ref<engine::Text> tfPowerUp4;
  engine::Ref<engine::GameObject> powerUp4;
  float lastTimePressedPU4 = -9999;
  float m_timeGapPowerUp = 0.5f;
  bool m_GameRuning = true;
  engine::Ref<AcelerometerInput> m_playerScript;
  engine::Ref<engine::GameObject> m_debugWindow, m_debugMusic, m_modalPointsAdventure, m_modalWindowContinue,
      m_modalPointsEndless;
  engine::Ref<ObjectPoolManager> m_objPollManager;
  // Platforms returned to the pool since this HUD started.
  int debugNumPlatNull = 0;
  int m_returnedToPoolAtStart = 0;
  float m_startTime = 0;

  static inline engine::Notice OnModalWindowContinue;
  static inline engine::Notice OnModalWindowNoContinue;

  static void Fields(engine::FieldList& f);
  void Start() override;
  void Update() override;

  void PauseStartToggle();
  void PauseGame();
  // The continue offer, while it holds the game, unfreezes it itself.
  void ResumeGame();
  bool ContinueWindowUp() const;
  void PowerUp1();
  void PowerUp2();
  void PowerUp3();
  void PowerUp4();
  void ShowDebugWindow();
  void HideDebugWindow();
  void ShowModalWindowContinue();
  void ViewAdds(bool goToAds);
  void ShowModalPoints(float time);
  void ShowModalWindowPointsAdventure(float time);
  void ShowModalWindowPointsEndless(float time);
  void OnVolumeChange(engine::Slider* slider);

  // The texts as the display writes them.
  static std::string ClockText(float elapsedSeconds);
  static std::string HeightText(float height);

 private:
  void UsePowerUp(int& count, float& lastUse, float recordedDelay, engine::GameObject* tmpl,
                  const engine::Ref<engine::Text>& label, const char* logLine);
  static void SetText(const engine::Ref<engine::Text>& label, const std::string& text);
};

}  // namespace zupi
