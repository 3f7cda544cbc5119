/*
 * Runs the main menu, whose button handlers change the profile, open panels or leave for another
 * scene. The profile in ProfsAndPrefs is the shared state: Awake makes sure it is loaded before
 * Start reads it, the options handlers change it in memory, and closing the options saves it. Both
 * play buttons set m_startingEndless, which blocks a second start until LoadSceneAfter has waited
 * and loads the scene. Panels that hide the menu's content must be closed through their own Hide
 * method, which shows it again.
 */
#include "frontend/MenuFunctionallity.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "audio/SoundManager.h"
#include "online/Backend.h"
#include "online/BackendLogin.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/SystemInfo.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "platform/ui/UiEvent.h"
#include "profile/DailyRun.h"
#include "profile/ProfsAndPrefs.h"

#ifndef ZUPI_STORE_URL
// Used only when the build defines no address of its own.
#define ZUPI_STORE_URL "https://example.com/zupi"
#endif
#ifndef ZUPI_BACKEND_TITLE_ID
#define ZUPI_BACKEND_TITLE_ID "ZUPI"
#endif

namespace zupi {

using P = ProfsAndPrefs;

void MenuFunctionallity::Fields(engine::FieldList& f) { f("gameContent", &MenuFunctionallity::gameContent); }

// ---- lifecycle ------------------------------------------------------------------------

void MenuFunctionallity::Awake() { CompleteFirstRun(); }

void MenuFunctionallity::CompleteFirstRun() {
  // A missing name means the profile has not been loaded in this process. Loading has to come
  // before the date check below, or a returning player's settings would be overwritten with the
  // first-run values.
  if (!P::playerName) P::Load();
  // The date doubles as the "has run before" mark: 0 means never, and the seconds stored below
  // make each later call return here.
  if (P::dateTimeFirstRunVersion != 0) return;
  P::soundFxOn = true;
  P::musicOn = true;
  P::playerSpeed = 2;
  P::improvedFire = true;
  P::dateTimeFirstRunVersion =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Takes at most eight characters of the identifier: "1234567890ab" gives "Zupi_12345678", and a
  // shorter identifier is used whole.
  P::playerName = "Zupi_" + engine::SystemInfo::deviceUniqueIdentifier().substr(0, 8);
  P::Save();
}

void MenuFunctionallity::Start() {
  m_startingEndless = false;
  // Arriving at the menu ends a daily run, so a run started from here is a daily one only if
  // PlayDailyChallenge begins it again.
  DailyRun::End();
  if (!P::musicOn)
    if (SoundManager* s = Sound()) s->PauseMusic();
  // A stored speed of 0 is replaced by 2, the same value a first run gets, and saved at once.
  if (P::playerSpeed == 0) {
    P::playerSpeed = 2;
    P::Save();
  }
}

void MenuFunctionallity::OnEnable() {
  // Removing before adding keeps the handler subscribed once, however often the menu is enabled.
  BackendLogin::UpdateNeeded.Remove(this, &MenuFunctionallity::ForceUpdateWindow);
  BackendLogin::UpdateNeeded.Add(this, &MenuFunctionallity::ForceUpdateWindow);
}

void MenuFunctionallity::OnDisable() {
  BackendLogin::UpdateNeeded.Remove(this, &MenuFunctionallity::ForceUpdateWindow);
}

void MenuFunctionallity::Update() { CheckBackKey(); }

void MenuFunctionallity::CheckBackKey() {
  using engine::Input;
  using engine::KeyCode;
  if (Input::isMobilePlatform()) {
    // The phone's back button: held, it asks again every frame.
    if (Input::GetKey(KeyCode::Home) || Input::GetKey(KeyCode::Escape) || Input::GetKey(KeyCode::Menu)) ShowModalExit();
    return;
  }
  // On a desktop Escape is the back button, once per press: it closes the open
  // panel first, and asks to leave only from the menu itself.
  if (Input::GetKeyDown(KeyCode::Escape) && !CloseTopPanel()) ShowModalExit();
}

// Closes at most one panel, the first open one in the order tested, and tells CheckBackKey whether
// the key press has been used up. An open update window also returns true though nothing closes,
// which keeps the exit question from appearing over it.
bool MenuFunctionallity::CloseTopPanel() {
  auto open = [this](const char* name) {
    engine::GameObject* p = PanelChild(name);
    return p && p->activeSelf();
  };
  if (open("OptionsMenu"))
    HideModalOptions();
  else if (open("LeemeMenu"))
    HideLeeme();
  else if (open("NotImplemented"))
    HideModalNonImplemented();
  else if (open("LogrosMenu"))
    HideLogros();
  else if (open("hatSelectorWindow"))
    HideHatSelector();
  else if (open("ExitAsk"))
    HideModalExit();
  else
    return open("ForceUpdateWindow");  // the update window cannot be dismissed
  return true;
}

// ---- endless run ------------------------------------------------------------------------

void MenuFunctionallity::PlayEndlessGame() {
  ++P::numEndlessPlayedInSession;
  DailyRun::End();
  // The session count above has already gone up, so a repeated press is counted but starts no
  // second coroutine.
  if (m_startingEndless) {
    engine::Debug::Log("PlayingSound to start endless mode");
    return;
  }
  m_startingEndless = true;
  P::UpdateMaxPoints();
  if (SoundManager* s = Sound()) {
    s->PauseMusic();
    s->PlayStartFX();
  }
  int world = ChooseWorld(P::lastEndlessWorldPlayed, m_numWorldsScenes);
  // Remembered so that the next call to ChooseWorld picks a different world.
  P::lastEndlessWorldPlayed = world;
  // The load waits half a second, during which the start sound can be heard and m_startingEndless
  // stays set.
  StartCoroutine(LoadSceneAfter(WorldSceneName(world), 0.5f));
  if (P::m_isLoginOk) OnGameStart("MundoRandom", "12/12/12");
}

// The day's world and seed are the same for everyone; which attempt counts
// is the service's to say when the run is reported.
void MenuFunctionallity::PlayDailyChallenge() {
  if (m_startingEndless) return;
  m_startingEndless = true;
  ++P::numEndlessPlayedInSession;
  P::UpdateMaxPoints();
  if (SoundManager* s = Sound()) {
    s->PauseMusic();
    s->PlayStartFX();
  }
  // Begin has to run before the event below, which takes its date from the claim. It also names
  // the scene, so ChooseWorld and lastEndlessWorldPlayed play no part in a daily run.
  const char* scene = DailyRun::Begin(DailyRun::TodayUtc());
  StartCoroutine(LoadSceneAfter(scene, 0.5f));
  if (P::m_isLoginOk) OnGameStart("RetoDelDia", DailyRun::Claim().value("date", ""));
}

// Draws until the index differs from the last one, which leaves the other worlds equally likely:
// with last 1 and count 3 the result is 0 or 2. A last value outside the range, such as -1,
// excludes nothing. The early return matters, because with a single world and last 0 the redraw
// loop would never end.
int MenuFunctionallity::ChooseWorld(int last, int count) {
  using engine::Random;
  if (count < 2) return 0;  // nothing to alternate with
  int index = Random::Range(0, 3);
  for (int i = 0; i < 5; ++i) index = Random::Range(0, count);
  while (index == last) index = Random::Range(0, count);
  return index;
}

const char* MenuFunctionallity::WorldSceneName(int index) { return DailyRun::WorldScene(index); }

// SceneName is taken by value because the coroutine outlives the call: a reference would point at
// the caller's temporary string, gone by the time the wait is over.
engine::Task MenuFunctionallity::LoadSceneAfter(std::string SceneName, float time) {
  co_await engine::WaitForSeconds{time};
  // Cleared before the load, so the play buttons work again should the menu still be there
  // afterwards.
  m_startingEndless = false;
  engine::SceneManager::LoadScene(SceneName);
}

// With the default title the result is "title.ZUPI.on_game_start".
std::string MenuFunctionallity::GameStartEventName() {
  return std::string("title.") + ZUPI_BACKEND_TITLE_ID + ".on_game_start";
}

void MenuFunctionallity::OnGameStart(const std::string& world, const std::string& date) {
  // Nothing depends on the outcome; it is only logged. The callbacks hold
  // nothing of the menu, which is usually gone when the answer arrives.
  Backend::WritePlayerEvent(
      GameStartEventName(), {{"World", world}, {"date", date}},
      [](const nlohmann::json&) { engine::Debug::Log("EventReceiver"); },
      [](const std::string& error) {
        engine::Debug::Log("Error on event");
        engine::Debug::LogWarning(error);
      });
}

// ---- other screens ------------------------------------------------------------------------

void MenuFunctionallity::LoadSceneOrNotice(const std::string& sceneName) {
  // A screen that is not in this build yet says so instead of doing nothing.
  if (engine::SceneManager::SceneExists(sceneName))
    engine::SceneManager::LoadScene(sceneName);
  else
    ShowModalNonImplemented();
}

void MenuFunctionallity::PlayAdventureGame() {
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  P::UpdateMaxPoints();
  LoadSceneOrNotice("AdventureMain");
}

void MenuFunctionallity::ShowLeaderBoard() {
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  LoadSceneOrNotice("LeaderScene");
}

void MenuFunctionallity::ShowShop() {
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  LoadSceneOrNotice("ShopScene");
}

void MenuFunctionallity::ChangePlayerNameScene() {
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  LoadSceneOrNotice("ChangeNameScene");
}

// ---- panels ------------------------------------------------------------------------

void MenuFunctionallity::ShowLeeme() { OpenPanel("LeemeMenu", &SoundManager::PlaySelectSound); }

void MenuFunctionallity::HideLeeme() { ClosePanel("LeemeMenu"); }

void MenuFunctionallity::ShowModalExit() {
  if (SoundManager* s = Sound()) s->PlayErrorSound();
  ShowContent(false);
  // The profile is saved when the question is asked, since ExitGame itself only plays a sound and
  // quits.
  P::Save();
  ShowPanel("ExitAsk", true);
}

void MenuFunctionallity::HideModalExit() { ClosePanel("ExitAsk"); }

void MenuFunctionallity::ExitGame() {
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  if (engine::Engine* e = engine::Engine::Current()) e->Quit();
}

void MenuFunctionallity::ShowModalNonImplemented() { OpenPanel("NotImplemented", &SoundManager::PlayErrorSound); }

void MenuFunctionallity::HideModalNonImplemented() { ClosePanel("NotImplemented"); }

void MenuFunctionallity::ShowLogros() { OpenPanel("LogrosMenu", &SoundManager::PlaySelectSound); }

void MenuFunctionallity::HideLogros() { ClosePanel("LogrosMenu"); }

// A window's pictures (the closet's hats, the rows of a list) are made over
// its first frames, the menu shown meanwhile, so opening it is no hitch.
void MenuFunctionallity::ShowHatSelector() {
  // Unlike OpenPanel, this leaves gameContent as it is and plays no sound, so HideHatSelector has
  // no content to bring back.
  if (engine::GameObject* w = gameObject()->FindChild("Panel/hatSelectorWindow")) w->SetActive(true);
  if (engine::Renderer* r = engine::Renderer::Current()) r->MakePicturesOverFrames();
}

void MenuFunctionallity::HideHatSelector() {
  if (engine::GameObject* w = gameObject()->FindChild("Panel/hatSelectorWindow")) w->SetActive(false);
}

void MenuFunctionallity::ForceUpdateWindow() {
  if (engine::GameObject* w = gameObject()->FindChild("Panel/ForceUpdateWindow")) w->SetActive(true);
}

const char* MenuFunctionallity::StoreUrl() { return ZUPI_STORE_URL; }

void MenuFunctionallity::RedirectToStore() {
  // The store page is requested before quitting, as the game has no later chance to open it.
  engine::SystemInfo::OpenURL(StoreUrl());
  if (engine::Engine* e = engine::Engine::Current()) e->Quit();
}

void MenuFunctionallity::ChangeHat(engine::Sprite* skinSprite) {
  engine::GameObject* hat = engine::FindWithTag("menuHat");
  if (!hat) return;
  auto* image = hat->GetComponent<engine::Image>();
  if (!image) return;
  // No hat disables the image rather than clearing its sprite; the next hat therefore has to
  // enable it again.
  if (skinSprite) {
    image->SetEnabled(true);
    image->sprite = skinSprite;
  } else {
    image->SetEnabled(false);
  }
}

// ---- options ------------------------------------------------------------------------

void MenuFunctionallity::ShowModalOptions() {
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  ShowContent(false);
  ShowPanel("OptionsMenu", true);
  if (engine::GameObject* name = Find("NombreTMP"))
    if (auto* t = name->GetComponent<engine::Text>())
      t->SetPlainText(P::playerName && !P::playerName->empty() ? *P::playerName : engine::Tr("SinNombre"));
  // Widgets are set without notifying, so that filling in the panel does not run the change
  // handlers. MusicChange, for one, would play a sound and pause or resume the music merely
  // because the options were opened.
  auto setToggle = [this](const char* n, bool on) {
    if (engine::GameObject* o = Find(n))
      if (auto* t = o->GetComponent<engine::Toggle>()) t->SetIsOnWithoutNotify(on);
  };
  setToggle("MusicToggleGO", P::musicOn);
  setToggle("FXToggleGO", P::soundFxOn);
  setToggle("ImprovedFire", P::improvedFire);
  if (engine::GameObject* o = Find("SliderSpeed"))
    if (auto* s = o->GetComponent<engine::Slider>()) s->SetValueWithoutNotify(static_cast<float>(P::playerSpeed));
  SoundManager* sound = Sound();
  // The slider shows the volume of the live music source, not a profile value, and keeps its
  // position when there is no source.
  if (engine::GameObject* o = Find("SliderMusicVolume"); o && sound && sound->musicSource)
    if (auto* s = o->GetComponent<engine::Slider>()) s->SetValueWithoutNotify(sound->musicSource->volume);
  // The silent set above skips the handlers that swap the pictures, so the music and effects
  // pictures are brought in line here.
  SetToggleGraphics(Find("MusicToggleGO"), P::musicOn);
  SetToggleGraphics(Find("FXToggleGO"), P::soundFxOn);
}

void MenuFunctionallity::HideModalOptions() {
  ShowContent(true);
  engine::World* w = engine::World::Current();
  // Both switches are read back from the widgets, so what the panel shows is what gets saved.
  // ToggleState reads a missing toggle as off, which means that renaming one of these objects
  // would turn its option off on closing.
  P::musicOn = ToggleState(w->FindByName("MusicToggleGO"));
  P::soundFxOn = ToggleState(w->FindByName("FXToggleGO"));
  // This save also covers the speed and the fire mode, whose handlers change only the value in
  // memory.
  P::Save();
  ShowPanel("OptionsMenu", false);
}

void MenuFunctionallity::MusicChange() {
  SoundManager* s = Sound();
  if (s) s->PlaySelectSound();
  engine::GameObject* toggle = engine::World::Current()->FindByName("MusicToggleGO");
  // Read before the next line overwrites it, as the old value decides how the music comes back: a
  // switch from off to on starts it with PlayMusic, while a call with the option already on only
  // resumes it.
  bool wasOn = P::musicOn;
  P::musicOn = ToggleState(toggle);
  SetToggleGraphics(toggle, P::musicOn);
  if (P::musicOn) {
    if (s) {
      if (wasOn)
        s->ResumeMusic();
      else
        s->PlayMusic(-1, 0);
    }
    engine::Debug::Log("ReIniciamos la música");
  } else {
    if (s) s->PauseMusic();
    engine::Debug::Log("Paramos la música");
  }
}

void MenuFunctionallity::FXChange() {
  // The click is requested while soundFxOn still holds the old setting; the new one is read from
  // the toggle afterwards.
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  engine::GameObject* toggle = Find("FXToggleGO");
  P::soundFxOn = ToggleState(toggle);
  SetToggleGraphics(toggle, P::soundFxOn);
}

void MenuFunctionallity::FireModeChange() {
  if (SoundManager* s = Sound()) s->PlaySelectSound();
  engine::GameObject* toggle = Find("ImprovedFire");
  P::improvedFire = ToggleState(toggle);
  SetToggleGraphics(toggle, P::improvedFire);
}

void MenuFunctionallity::SensitivityChange(engine::Slider* slider) {
  // The fraction is dropped, so 2.9 becomes 2. A value below 1 becomes 0, which Start replaces
  // with 2 the next time the menu starts.
  if (slider) P::playerSpeed = static_cast<int>(std::trunc(slider->value));
}

// ---- helpers ------------------------------------------------------------------------

engine::Transform* MenuFunctionallity::RecursiveFindChild(engine::Transform* parent, const std::string& childName) {
  if (!parent) return nullptr;
  // Searches depth first: a child is tested before its own descendants, and its whole branch
  // before the next sibling. With duplicate names the first match in that order wins, and the
  // parent itself is not tested.
  for (size_t i = 0; i < parent->childCount(); ++i) {
    engine::Transform* child = parent->GetChild(i);
    if (child->gameObject()->name == childName) return child;
    if (engine::Transform* found = RecursiveFindChild(child, childName)) return found;
  }
  return nullptr;
}

void MenuFunctionallity::SetToggleGraphics(engine::GameObject* goToggle, bool isOn) {
  if (!goToggle) return;
  auto show = [goToggle](const char* child, bool on) {
    if (engine::GameObject* o = goToggle->FindChild(child))
      if (auto* g = o->GetComponent<engine::Graphic>()) g->SetEnabled(on);
  };
  // The two pictures are set to opposite states, so exactly one is enabled when both exist. A
  // missing picture is skipped.
  show("ImageBtnOff", !isOn);
  show("ImageBtnOn", isOn);
}

SoundManager* MenuFunctionallity::Sound() const { return SoundManager::OnMainCamera(); }

// Looks only under this object's "Panel" child, whereas Find searches the whole tree below the
// menu and so reaches widgets at any depth.
engine::GameObject* MenuFunctionallity::PanelChild(const std::string& name) const {
  engine::GameObject* panel = gameObject()->FindChild("Panel");
  return panel ? panel->FindChild(name) : nullptr;
}

engine::GameObject* MenuFunctionallity::Find(const std::string& name) const {
  engine::Transform* t = RecursiveFindChild(&transform(), name);
  return t ? t->gameObject() : nullptr;
}

// A panel over the menu: its sound, the menu's buttons hidden behind it.
void MenuFunctionallity::OpenPanel(const std::string& name, void (SoundManager::*sound)()) {
  // The caller passes the sound as a pointer to a SoundManager method: the error sound for the
  // "NotImplemented" panel, the select sound for the others.
  if (SoundManager* s = Sound()) (s->*sound)();
  ShowContent(false);
  ShowPanel(name, true);
  if (engine::Renderer* r = engine::Renderer::Current()) r->MakePicturesOverFrames();
}

void MenuFunctionallity::ClosePanel(const std::string& name) {
  if (SoundManager* s = Sound()) s->PlayBackSound();
  // Brings back the content that OpenPanel or ShowModalExit hid; calling only ShowPanel with false
  // would leave the menu without it.
  ShowContent(true);
  ShowPanel(name, false);
}

void MenuFunctionallity::ShowPanel(const std::string& name, bool show) {
  if (engine::GameObject* p = PanelChild(name)) p->SetActive(show);
}

void MenuFunctionallity::ShowContent(bool show) {
  if (engine::GameObject* c = gameContent.get()) c->SetActive(show);
}

bool MenuFunctionallity::ToggleState(engine::GameObject* toggle) const {
  // A missing object or one without a Toggle counts as off, so callers can pass the result of a
  // failed lookup.
  auto* t = toggle ? toggle->GetComponent<engine::Toggle>() : nullptr;
  return t && t->isOn;
}

ZUPI_REGISTER(MenuFunctionallity)
ZUPI_UI_ACTION(MenuFunctionallity, PlayEndlessGame)
ZUPI_UI_ACTION(MenuFunctionallity, PlayDailyChallenge)
ZUPI_UI_ACTION(MenuFunctionallity, PlayAdventureGame)
ZUPI_UI_ACTION(MenuFunctionallity, ShowLeaderBoard)
ZUPI_UI_ACTION(MenuFunctionallity, ShowShop)
ZUPI_UI_ACTION(MenuFunctionallity, ChangePlayerNameScene)
ZUPI_UI_ACTION(MenuFunctionallity, ShowLeeme)
ZUPI_UI_ACTION(MenuFunctionallity, HideLeeme)
ZUPI_UI_ACTION(MenuFunctionallity, ShowModalExit)
ZUPI_UI_ACTION(MenuFunctionallity, HideModalExit)
ZUPI_UI_ACTION(MenuFunctionallity, ExitGame)
ZUPI_UI_ACTION(MenuFunctionallity, ShowModalOptions)
ZUPI_UI_ACTION(MenuFunctionallity, HideModalOptions)
ZUPI_UI_ACTION(MenuFunctionallity, MusicChange)
ZUPI_UI_ACTION(MenuFunctionallity, FXChange)
ZUPI_UI_ACTION(MenuFunctionallity, FireModeChange)
ZUPI_UI_ACTION(MenuFunctionallity, SensitivityChange)
ZUPI_UI_ACTION(MenuFunctionallity, ShowModalNonImplemented)
ZUPI_UI_ACTION(MenuFunctionallity, HideModalNonImplemented)
ZUPI_UI_ACTION(MenuFunctionallity, ShowLogros)
ZUPI_UI_ACTION(MenuFunctionallity, HideLogros)
ZUPI_UI_ACTION(MenuFunctionallity, ShowHatSelector)
ZUPI_UI_ACTION(MenuFunctionallity, HideHatSelector)
ZUPI_UI_ACTION(MenuFunctionallity, ForceUpdateWindow)
ZUPI_UI_ACTION(MenuFunctionallity, RedirectToStore)

}  // namespace zupi
