// MenuFunctionallity: the main menu ("MainMenu"), the hub every screen
// returns to. It completes the profile on the very first run, starts an
// endless run in one of the three worlds (never the same one twice in a
// row), opens the other screens by name, and runs the menu's modal panels:
// read-me, exit question, options, "not implemented", hat selector and
// forced update. Every menu button calls one public operation here.
//
// Panels are children of this object: "Panel/LeemeMenu", "Panel/ExitAsk",
// "Panel/OptionsMenu", "Panel/NotImplemented", "Panel/hatSelectorWindow",
// "Panel/ForceUpdateWindow". The options widgets are found by name inside
// ("NombreTMP", "MusicToggleGO", "FXToggleGO", "ImprovedFire", "SliderSpeed"),
// each toggle with the two pictures "ImageBtnOff" and "ImageBtnOn".
//
// Lifecycle: Awake completes a first-run profile (loading it if this process
// has not yet); Start repairs the options; while enabled it listens to the
// login's update-needed notice. A press on play schedules the scene load
// 0.5 s later on this component; presses in between only count.
#pragma once

#include <string>

#include "platform/Fields.h"
#include "platform/render/Sprite.h"
#include "shop/ClosetMenu.h"

namespace engine {
class Slider;
}

namespace zupi {

class SoundManager;

class MenuFunctionallity : public engine::Component, public ClosetMenu {
  ZUPI_COMPONENT(MenuFunctionallity)
 public:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // ---- buttons -------------------------------------------------------------------
  void PlayEndlessGame();
  void PlayDailyChallenge();
  void PlayAdventureGame();
  void ShowLeaderBoard();
  void ShowShop();
  void ChangePlayerNameScene();
  void ShowLeeme();
  void HideLeeme();
  void ShowModalExit();
  void HideModalExit();
  void ExitGame();
  void ShowModalOptions();
  void HideModalOptions();
  void MusicChange();
  void FXChange();
  void FireModeChange();
  void SensitivityChange(engine::Slider* slider);
  void ShowModalNonImplemented();
  void HideModalNonImplemented();
  void ShowLogros();
  void HideLogros();
  void ShowHatSelector();
  void HideHatSelector() override;
  // The closet puts a hat on the menu hero, or takes it off (none).
  void ChangeHat(engine::Sprite* skinSprite) override;
  void ForceUpdateWindow();
  void RedirectToStore();
  void OnGameStart(const std::string& world, const std::string& date);
  engine::Task LoadSceneAfter(std::string SceneName, float time);
  // Loads a screen by name, or opens the "not implemented" panel when this
  // build has no such scene (never a silent failed load).
  void LoadSceneOrNotice(const std::string& sceneName);

  static engine::Transform* RecursiveFindChild(engine::Transform* parent, const std::string& childName);
  static void SetToggleGraphics(engine::GameObject* goToggle, bool isOn);

  // ---- rules, callable on their own ------------------------------------------------
  // First-run values and the one-time name; does nothing once the profile has run.
  static void CompleteFirstRun();
  // A world index other than `last` (uniform among the others), 0..count-1.
  static int ChooseWorld(int last, int count);
  static const char* WorldSceneName(int index);
  // The player event's name: "title." + the build's backend title + ".on_game_start".
  static std::string GameStartEventName();
  static const char* StoreUrl();

  bool startingEndless() const { return m_startingEndless; }

  static void Fields(engine::FieldList& f);

  engine::Ref<engine::GameObject> gameContent;

 private:
  SoundManager* Sound() const;
  engine::GameObject* PanelChild(const std::string& name) const;
  engine::GameObject* Find(const std::string& name) const;
  void OpenPanel(const std::string& name, void (SoundManager::*sound)());
  void ClosePanel(const std::string& name);
  void ShowPanel(const std::string& name, bool show);
  void ShowContent(bool show);
  bool ToggleState(engine::GameObject* toggle) const;
  bool CloseTopPanel();
  void CheckBackKey();

  bool m_startingEndless = false;
  int m_numWorldsScenes = 3;
};

}  // namespace zupi
