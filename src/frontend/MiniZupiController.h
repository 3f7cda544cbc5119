// MiniZupiController: the little hero who pops in from a side of the screen
// now and then and says a short line: a greeting when a screen opens,
// encouragement or praise during a run, a shop line in the shop. The scene
// kind comes from the main camera's GameModeController. Lines are drawn at
// random, avoiding the last one; each showing lasts 1.1 s, on a randomly
// chosen side (mirroring his x position); the clip sounds only with effects on.
//
// Look: `body` is the picture that slides in from the screen edge beyond
// his side while a line is shown and slides back out after; `talk` plays
// the pose facing the middle of the screen (two sprite lists, as interface
// pictures do not mirror); `bubble` sits on the inner side and `bubbleText`
// in it shows the line he says.
//
// Lifecycle: scene component. Start adds its audio source and starts the
// scene's sequence, which runs as long as the component lives.
#pragma once

#include <vector>

#include "frontend/VoiceText.h"
#include "platform/Fields.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Sprite.h"
#include "run/GameModeController.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace zupi {

class UIAnimatedElement;

class MiniZupiController : public engine::Component {
  ZUPI_COMPONENT(MiniZupiController)
 public:
  using GameMode = GameModeController::GameMode;

  void Start() override;
  void Update() override;

  void Locution(const std::vector<VoiceText>& vt);
  void LocutionAnimo() { Locution(locutionsAnimo); }
  void LocutionSuperacion() { Locution(locutionsSuperacion); }
  void LocutionPierde() { Locution(locutionsPierde); }
  void LocutionSaludo() { Locution(locutionsSaludo); }
  void LocutionTienda() { Locution(locutionsTienda); }
  void SetZupiActive(bool setActive);

  void MiniZupiEndlessShow();
  void MiniZupiMainMenuShow();
  void MiniZupiShopMenuShow();
  engine::Task ShowEndlessMode(float waitTime);
  engine::Task MakeShowMainMenu(float waitTime);
  engine::Task MakeShowShopMenu(float waitTime);
  engine::Task PlayFXClip(engine::AudioClip* ac, float delayTime);

  // State, for tests and tools.
  bool isActive() const { return m_isActive; }
  int lastLocutionIndex() const { return m_lastLocutionIndex; }
  float sideX() const;
  GameMode gameMode() const { return m_gmc; }

  static void Fields(engine::FieldList& f);

  std::vector<VoiceText> locutionsAnimo;
  std::vector<VoiceText> locutionsSuperacion;
  std::vector<VoiceText> locutionsPierde;
  std::vector<VoiceText> locutionsSaludo;
  std::vector<VoiceText> locutionsTienda;
  float miniZupiDuration = 1.1f;
  // The look of a showing.
  engine::Ref<engine::RectTransform> body;
  engine::Ref<UIAnimatedElement> talk;
  engine::Ref<engine::RectTransform> bubble;
  engine::Ref<engine::Text> bubbleText;
  std::vector<engine::Sprite*> spritesFacingLeft;
  std::vector<engine::Sprite*> spritesFacingRight;
  float popDistance = 260;  // reference pixels he slides in from
  float popTime = 0.18f;
  // Off where a screen has room for him on one side only (the adventure
  // map): the side is still drawn, but he stays where he is placed.
  bool switchSides = true;

 private:
  void MirrorSide();
  void BeginLook();
  void UpdateLook();

  bool m_isActive = false;
  float m_endTime = 0;
  engine::Ref<engine::AudioSource> m_audioSource;
  bool m_isGame = false, m_isMainMenu = false, m_isShop = false, m_isLeader = false;
  GameMode m_gmc = GameMode::Endless;
  bool m_endlessFirstShow = false;
  int m_lastLocutionIndex = -1;
  float m_shownAt = -100;
};

}  // namespace zupi
