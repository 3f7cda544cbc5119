/*
 * Checks a typed player name, looks it up at the backend and then takes, offers or refuses it.
 * CheckSelectedName filters the text, GetAccountInfo formats it and LookUp asks; the answer goes
 * to InUseName, which may ask again with a variant, or to FreeName. Every attempt that is not
 * still waiting ends in FreeName, and numTry tells it how: 0 takes the name, 1 up to maxTries - 1
 * offers it, and more refuses. m_checking keeps attempts from overlapping, and originalName holds
 * the profile's name so that a refusal can restore it.
 */
#include "frontend/PlayerNameConfigScene.h"

#include <nlohmann/json.hpp>

#include "audio/SoundManager.h"
#include "frontend/Utils.h"
#include "online/Backend.h"
#include "online/BackendLogin.h"
#include "online/ProfileSync.h"
#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "platform/ui/UiEvent.h"
#include "profile/ProfsAndPrefs.h"

namespace zupi {

using P = ProfsAndPrefs;

namespace {

constexpr const char* kFieldPath = "Panel/newNameFieldTMP";
constexpr const char* kPlaceholderText = "Escribe aquí tu nombre";

void SetActive(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

void PlayerNameConfigScene::Fields(engine::FieldList& f) {
  f("panelNameInUse", &PlayerNameConfigScene::panelNameInUse)("panelNonValidName",
                                                              &PlayerNameConfigScene::panelNonValidName)(
      "textCandidateName", &PlayerNameConfigScene::textCandidateName)("finalName", &PlayerNameConfigScene::finalName)(
      "theAvatarScroller", &PlayerNameConfigScene::theAvatarScroller)("maxTries", &PlayerNameConfigScene::maxTries)(
      "textNonValidReason", &PlayerNameConfigScene::textNonValidReason);
}

engine::InputField* PlayerNameConfigScene::Field() const {
  engine::GameObject* o = gameObject()->FindChild(kFieldPath);
  return o ? o->GetComponent<engine::InputField>() : nullptr;
}

engine::Text* PlayerNameConfigScene::FieldText(const char* child) const {
  // A missing link anywhere in the path gives null, so callers test the result before using it.
  engine::GameObject* field = gameObject()->FindChild(kFieldPath);
  engine::GameObject* o = field ? field->FindChild(child) : nullptr;
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

void PlayerNameConfigScene::Start() {
  SetActive(panelNameInUse.get(), false);
  if (engine::Text* placeholder = FieldText("Text Area/Placeholder")) {
    // The current name serves as the hint only from four characters up: "Anna" is shown, "Ana"
    // gives way to the prompt.
    bool named = P::playerName && engine::CharacterCount(*P::playerName) > 3;
    placeholder->SetPlainText(named ? *P::playerName : engine::Tr(kPlaceholderText));
  }
  ShowCurrentAvatar();
}

void PlayerNameConfigScene::ShowCurrentAvatar() {
  // The carousel starts on the avatar the player has, so leaving without
  // touching it keeps that avatar.
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c || !P::playerName || P::playerName->empty()) return;
  engine::Ref<PlayerNameConfigScene> self(this);
  c->FindAccountByName(*P::playerName, [self](const engine::backend::Answer& a) {
    // The answer comes later, when the scene may be gone; the Ref then yields null.
    PlayerNameConfigScene* me = self.get();
    if (!me || !a.ok) return;
    std::string mine = P::playerId.value_or(P::LoginBackendId);
    // The account was found by name, and that name may belong to someone else. Comparing ids keeps
    // another player's avatar from being taken as this one's.
    if (a.data.value("playerId", std::string()) != mine) return;
    me->m_currentAvatar = a.data.value("avatarUrl", std::string());
    me->m_avatarToShow = me->m_currentAvatar;  // shown from the next Update, once laid out
  });
}

void PlayerNameConfigScene::SnapToAvatar(const std::string& avatarId) {
  engine::ScrollRect* s = theAvatarScroller.get();
  engine::RectTransform* content = s ? s->content.get() : nullptr;
  if (!content) return;
  int k = 0;
  for (engine::GameObject* item : content->gameObject()->children()) {
    // k counts active items only: with A hidden and B and C active, C is item 1, not 2.
    if (!item->activeSelf()) continue;
    if (item->name == avatarId) s->SnapTo(k, true);
    ++k;
  }
}

void PlayerNameConfigScene::Update() {
  if (!m_avatarToShow.empty()) {
    SnapToAvatar(m_avatarToShow);
    // Cleared after one snap, or each frame would pull the carousel back while the player scrolls.
    m_avatarToShow.clear();
  }
  using engine::Input;
  using engine::KeyCode;
  if (Input::isMobilePlatform()) {
    // GetKey stays true while a key is held, so GoBack may be called on several frames; its
    // m_leaving flag lets only the first through.
    if (Input::GetKey(KeyCode::Home) || Input::GetKey(KeyCode::Escape) || Input::GetKey(KeyCode::Menu)) GoBack();
  } else if (Input::GetKeyDown(KeyCode::Escape)) {
    GoBack();  // a desktop's Escape is the phone's back button
  }
}

void PlayerNameConfigScene::OnSelectTextField() {
  engine::GameObject* field = gameObject()->FindChild(kFieldPath);
  engine::GameObject* placeholder = field ? field->FindChild("Text Area/Placeholder") : nullptr;
  if (!placeholder) return;
  placeholder->SetActive(true);
  if (auto* t = placeholder->GetComponent<engine::Text>()) t->SetEnabled(true);
}

void PlayerNameConfigScene::CheckSelectedName() {
  if (m_checking) return;  // one look-up at a time
  ++m_attempt;
  numTry = 0;
  // Saved before any step writes P::playerName, since FreeName puts this value back on refusal.
  originalName = P::playerName.value_or("");
  engine::Text* label = FieldText("Text Area/Text");
  const std::string uncut = label ? label->text : std::string();
  // Only the field's end marker is cut off: a label without one loses nothing.
  const std::string typed = Utils::WithoutEndMarker(uncut);

  if (Utils::HasHiddenOrDirectionChars(typed)) {
    engine::Debug::Log("Carácter no permitido en el nombre. Mostramos ventana y recargamos.");
    return Refuse(Utils::RefusalMessage(zupi::backend::NameRefusal::Character));
  }
  const engine::SystemLanguage lang = engine::Culture::systemLanguage();
  // The words are tested one by one in lower case first; the whole text gets its own test
  // afterwards.
  for (const std::string& w : Utils::SplitWords(typed)) {
    std::string word = Utils::Trim(Utils::ToLower(w));
    if (Utils::IsProfaneWord(word, lang)) {
      engine::Debug::Log("Palabra no permitida [" + word + "]. Mostramos ventana y recargamos.");
      return Refuse(kProfaneReason);
    }
  }
  if (Utils::HasProfaneWord(typed, lang)) {  // a word between punctuation, or split by it
    engine::Debug::Log("Palabra no permitida [" + typed + "]. Mostramos ventana y recargamos.");
    return Refuse(kProfaneReason);
  }
  // The service's own rules, applied before it is asked: the same functions.
  if (zupi::backend::NameReview r = zupi::backend::ReviewDisplayName(typed);
      !Utils::Trim(typed).empty() && r.refusal != zupi::backend::NameRefusal::None) {
    engine::Debug::Log("Nombre no permitido [" + typed + "]: " + zupi::backend::RefusalText(r.refusal));
    return Refuse(Utils::RefusalMessage(r.refusal));
  }
  // Blank text arrives here whatever the review says, because the rule check above exempts it.
  // With numTry at 0, a current name that proves free or the player's own goes straight through
  // ChangeName again.
  if (Utils::Trim(typed).empty()) {
    // Nothing typed (or only blanks): the current name is checked again.
    m_variantBase = originalName;
    GetAccountInfo(originalName);
    return;
  }
  engine::Debug::Log("El nombre que el usuario ha elegido es: " + uncut);
  m_variantBase = Utils::Trim(typed);
  GetAccountInfo(typed);
}

void PlayerNameConfigScene::Refuse(const std::string& reason) {
  // With maxTries at 15 this gives 16, which sends FreeName to its refusal branch. That branch
  // opens the panel and restores originalName; the reason is written into the panel afterwards.
  numTry = maxTries + 1;  // no look-up: FreeName refuses
  FreeName("");
  if (engine::Text* t = textNonValidReason.get()) t->SetText(engine::Tr(reason));
}

void PlayerNameConfigScene::GetAccountInfo(const std::string& tempName) {
  candidateName = Utils::FormatPlayerName(tempName);
  if (candidateName.empty()) {
    // No name at all (a fresh profile and nothing typed): nothing to check or keep.
    numTry = maxTries;
    FreeName("");
    return;
  }
  LookUp(candidateName);
}

void PlayerNameConfigScene::LookUp(const std::string& name) {
  engine::backend::Client* c = Backend::LoggedInClient();
  if (!c) {
    // The text passed is not used; numTry decides. On the first look-up the name is taken at once,
    // whereas a variant, after at least one clash, is only offered.
    FreeName("sin conexión");  // an unanswerable look-up reads as "free"
    return;
  }
  m_checking = true;
  engine::Ref<PlayerNameConfigScene> self(this);
  // The callback keeps its own copy of the attempt number, to compare with m_attempt when the
  // answer arrives.
  const int attempt = m_attempt;
  c->FindAccountByName(name, [self, attempt](const engine::backend::Answer& a) {
    PlayerNameConfigScene* me = self.get();
    if (!me || attempt != me->m_attempt) return;
    // Has to be cleared before the answer is handled: InUseName may start another look-up, which
    // sets the flag again, and clearing it later would undo that.
    me->m_checking = false;
    if (a.ok)
      me->InUseName(a.data);
    else
      me->FreeName(a.error.message);
  });
}

void PlayerNameConfigScene::InUseName(const nlohmann::json& result) {
  // The object test comes first because value() throws on JSON of another kind. An answer without
  // an id counts as a clash.
  std::string found = result.is_object() ? result.value("playerId", std::string()) : std::string();
  std::string mine = P::playerId.value_or(P::LoginBackendId);
  if (!found.empty() && found == mine) {
    FreeName("");  // the player's own name
    return;
  }
  engine::Debug::Log("NombreOcupado");
  ++numTry;
  // With maxTries at 15 there are at most 15 look-ups, the typed name and 14 variants; the
  // fifteenth clash refuses.
  if (numTry >= maxTries) {
    // Refused anyway once this many clashes happened: no need to ask again.
    FreeName("");
    return;
  }
  // Each variant grows from the base, not from the last candidate, so suffixes do not pile up:
  // "Ana_42" is followed by "Ana_17", not "Ana_42_17".
  candidateName = MakeVariant(m_variantBase, numTry);
  LookUp(candidateName);
}

std::string PlayerNameConfigScene::MakeVariant(const std::string& base, int clashes) {
  std::string suffix = "_" + std::to_string(engine::Random::RangeInclusive(10, 98));
  // The suffix grows with the clashes to widen the choice: "_42" at first, "_42xk" from the sixth,
  // "_42xk73" from the eleventh.
  if (clashes > 5) {
    static const char* kLetters = "abcdefghijklmnopqrstuvwxyz";
    suffix += kLetters[engine::Random::Range(0, 26)];
    suffix += kLetters[engine::Random::Range(0, 26)];
  }
  if (clashes > 10) suffix += std::to_string(engine::Random::RangeInclusive(10, 98));
  // The variant of a long name still fits the service's length.
  std::string kept = base;
  // Only the base is shortened, so the suffix stays whole. Dropping whole characters rather than
  // bytes avoids cutting an accented letter in two. The loop relies on the limit being at least 7,
  // the longest suffix, since an emptied base has nothing more to give.
  while (engine::CharacterCount(kept) + engine::CharacterCount(suffix) >
         static_cast<int>(zupi::backend::kMaxDisplayNameChars))
    kept = engine::DropLastCharacter(kept);
  return kept + suffix;
}

void PlayerNameConfigScene::FreeName(const std::string& error) {
  (void)error;  // why the look-up found nothing does not matter: the name is free
  engine::Debug::Log("Nombre válido: " + candidateName);
  if (numTry < maxTries && numTry <= 0) {
    ChangeName();
  } else if (numTry < maxTries) {
    // This is only an offer: the profile stays as it is until ChangeName runs, and that takes
    // whatever candidateName holds then.
    if (engine::Text* placeholder = FieldText("Text Area/Placeholder")) placeholder->SetPlainText(candidateName);
    if (engine::Text* t = textCandidateName.get()) t->SetPlainText(candidateName);
    SetActive(panelNameInUse.get(), true);
  } else {
    engine::Debug::Log("Imposible encontrar un nombre, pedir que lo intente con otro.");
    // This call also writes the empty name into the profile, so originalName must be put back
    // after it, not before.
    UpdatePanelsName("");
    P::playerName = originalName;
    SetActive(panelNonValidName.get(), true);
  }
}

void PlayerNameConfigScene::ChangeName() {
  P::playerName = candidateName;
  // Uses the login ProfileSync already holds, or makes one when there is none. The profile has the
  // new name by now, and no answer to the submission is handled here.
  std::shared_ptr<BackendLogin> login =
      ProfileSync::m_backendLogin ? ProfileSync::m_backendLogin : std::make_shared<BackendLogin>();
  login->SubmitName(candidateName);
  SetActive(panelNameInUse.get(), false);
  UpdatePanelsName(candidateName);
}

// Swaps the input field for the final label and, besides the display, stores newName in the
// profile. Callers that pass an empty name have to restore the old one themselves.
void PlayerNameConfigScene::UpdatePanelsName(const std::string& newName) {
  SetActive(panelNameInUse.get(), false);
  if (engine::Text* t = finalName.get()) {
    t->SetPlainText(newName);
    SetActive(t->gameObject(), true);
  }
  SetActive(gameObject()->FindChild(kFieldPath), false);
  P::playerName = newName;
}

void PlayerNameConfigScene::GoBack() {
  if (m_leaving) return;
  // Set before anything is sent, so repeated calls cannot store the avatar or load the menu twice.
  m_leaving = true;
  engine::ScrollRect* s = theAvatarScroller.get();
  engine::GameObject* item = s ? s->closestItem() : nullptr;
  engine::backend::Client* c = Backend::LoggedInClient();
  // The avatar is sent only if it differs from the one the backend reported. Until that answer has
  // come m_currentAvatar is empty, and any named item counts as different.
  if (item && c && item->name != m_currentAvatar) {
    // The callback touches no member, as the scene change below may remove this component before
    // the answer comes.
    c->SetAvatarUrl(item->name, [](const engine::backend::Answer& a) {
      if (!a.ok) engine::Debug::LogError(Backend::ErrorReport(a));
    });
  }
  if (SoundManager* sound = SoundManager::OnMainCamera()) sound->PlayBackSound();
  engine::SceneManager::LoadScene("MainMenu");
}

// Starts the screen afresh, with the name field that UpdatePanelsName hid.
void PlayerNameConfigScene::ReloadScene() { engine::SceneManager::ReloadActiveScene(); }

ZUPI_REGISTER(PlayerNameConfigScene)
ZUPI_UI_ACTION(PlayerNameConfigScene, CheckSelectedName)
ZUPI_UI_ACTION(PlayerNameConfigScene, ChangeName)
ZUPI_UI_ACTION(PlayerNameConfigScene, GoBack)
ZUPI_UI_ACTION(PlayerNameConfigScene, OnSelectTextField)
ZUPI_UI_ACTION(PlayerNameConfigScene, ReloadScene)

}  // namespace zupi
