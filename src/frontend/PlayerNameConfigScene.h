// PlayerNameConfigScene: the player-name screen ("ChangeNameScene"). The
// player types a public name and picks an avatar; Aceptar checks the name:
// a word of the device language's forbidden list, or a name the service's
// display-name rules refuse (DisplayName.h: characters, accents, length,
// reserved words), refuses it at once and the panel says why in Spanish;
// otherwise the name is normalised
// (Utils::FormatPlayerName) and looked up at the backend. A name that another
// player has is varied (name + "_" + two digits; two letters more from the
// sixth clash, two digits more from the eleventh) until a free variant is
// found, which is offered; maxTries clashes refuse the attempt. A free name
// goes into the profile and to the backend (BackendLogin::SubmitName).
// Leaving stores the avatar the carousel shows.
//
// Children used by path from this object: "Panel/newNameFieldTMP" (the
// InputField) with its "Text Area/Placeholder" and "Text Area/Text" (the
// label, which ends with the field's end marker).
//
// Lifecycle: one backend look-up at a time; each clash starts the next one
// from its answer. Answers that arrive after the scene is gone are dropped.
// Without a login nothing is asked: the look-up counts as failed, which
// reads as "free", so the name is taken locally.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Fields.h"

namespace engine {
class Text;
class ScrollRect;
class InputField;
}  // namespace engine

namespace zupi {

class PlayerNameConfigScene : public engine::Component {
  ZUPI_COMPONENT(PlayerNameConfigScene)
 public:
  void Start() override;
  void Update() override;

  // ---- buttons and answers --------------------------------------------------------
  void CheckSelectedName();
  void GetAccountInfo(const std::string& tempName);
  void InUseName(const nlohmann::json& result);
  void FreeName(const std::string& error);
  void ChangeName();
  void UpdatePanelsName(const std::string& newName);
  void GoBack();
  void OnSelectTextField();
  void ReloadScene();

  // A variant of a taken name after `clashes` clashes: base + "_" + 10..98,
  // then two letters a..z when clashes > 5, then 10..98 again when > 10.
  static std::string MakeVariant(const std::string& base, int clashes);

  bool checking() const { return m_checking; }

  // Why a name with a forbidden word is refused (shown in the player's language).
  static constexpr const char* kProfaneReason = "Ese nombre tiene una palabra que no se permite. Prueba con otro.";

  static void Fields(engine::FieldList& f);

  engine::Ref<engine::GameObject> panelNameInUse;
  engine::Ref<engine::GameObject> panelNonValidName;
  engine::Ref<engine::Text> textCandidateName;
  engine::Ref<engine::Text> finalName;
  engine::Ref<engine::ScrollRect> theAvatarScroller;
  // The sentence of panelNonValidName, which says why a name was refused.
  engine::Ref<engine::Text> textNonValidReason;
  int maxTries = 15;
  int numTry = 0;
  std::string candidateName;
  std::string originalName;

 private:
  engine::InputField* Field() const;
  engine::Text* FieldText(const char* child) const;
  void LookUp(const std::string& name);
  void Refuse(const std::string& reason);
  void ShowCurrentAvatar();
  void SnapToAvatar(const std::string& avatarId);

  bool m_checking = false;
  bool m_leaving = false;
  int m_attempt = 0;            // answers of an older attempt are dropped
  std::string m_variantBase;    // what variants are built from: the name as typed
  std::string m_currentAvatar;  // the avatar the backend has, once known
  std::string m_avatarToShow;   // the carousel moves there in the next Update
};

}  // namespace zupi
