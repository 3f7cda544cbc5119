// LootBoxScript: the prize wheel of the shop (on the shop's
// lootBoxGameObject, inactive until the loot box entry opens it). SetData
// arms it with one picture per slot and the drawn prize; the start button
// asks the backend to grant that prize and runs the show: the drum roll while
// the wheel animation (its "Winner" parameter) turns to the winning slot, then,
// once the service has confirmed the grant, the cheer while the winning
// picture lifts out under the prize text. A prize that was not granted is
// never shown as won: the text says so instead. The wheel stays open until the
// player closes it (its close button is off only while the wheel turns).
//
// An unarmed wheel says why (still loading, no spin left today, content that
// failed to load, content with nothing to win) and its start button is off;
// the shop tells it the reason with SetUnarmed.
//
// The wheel's spin states carry the RouletteTicker behaviour, which calls
// PivotRotator every frame so the pointer ticks against the pegs.
#pragma once

#include <string>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Fields.h"
#include "platform/Notice.h"
#include "platform/render/Sprite.h"

namespace engine {
class Animator;
class Button;
class AudioClip;
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace zupi {

class LootBoxScript : public engine::Component {
  ZUPI_COMPONENT(LootBoxScript)
 public:
  static void Fields(engine::FieldList& f);
  void OnEnable() override;

  enum class Unarmed { Loading, NoSpinToday, LoadFailed, BadContent };
  enum class Grant { None, Pending, Granted, Failed };

  void SetUnarmed(Unarmed why);
  void SetData(int index, const std::vector<engine::Sprite*>& awardSprites, const std::string& itemId);
  void ButtonStartPressed();
  engine::Task MakeShow(int indexToStop);
  void PivotRotator();
  void OnItemGranted(const nlohmann::json& result);
  void OnErrorItemGrant(const std::string& error);

  // Raised when the service has granted a prize (the shop then reads the inventory again).
  static inline engine::Notice OnPrizeGranted;
  static constexpr const char* kArmedText = "¡Gira la ruleta!";
  static constexpr const char* kLoadingText = "Cargando la ruleta…";
  static constexpr const char* kNoSpinText = "¡Hoy ya has girado! Vuelve mañana";
  static constexpr const char* kLoadFailedText = "No se pudo cargar la ruleta. Inténtalo más tarde";
  static constexpr const char* kBadContentText = "La ruleta no tiene premios ahora mismo";
  static constexpr const char* kGrantFailedText = "No se pudo entregar el premio. Vuelve a entrar para intentarlo";
  // How long the show waits, after the drum roll, for the grant's answer.
  static constexpr float kGrantTimeout = 8.f;
  static const char* UnarmedText(Unarmed why);

  std::vector<engine::Ref<engine::Image>> RoulettePannel;
  engine::Ref<engine::GameObject> StaticRoulette;
  engine::Ref<engine::GameObject> RouletteSpinner;
  engine::Ref<engine::Text> TMPAward;
  engine::Ref<engine::Button> startButton;
  engine::Ref<engine::Button> closeButton;
  engine::AudioClip* Drum = nullptr;
  engine::AudioClip* Childs = nullptr;
  engine::Ref<engine::AudioSource> m_audioSource;
  std::string m_itemId;
  // What the prize text shows: the prize's catalog name (its id when unknown).
  std::string prizeText;
  engine::Ref<engine::Animator> m_animator;
  float m_prevRouletteRotationValueCheck = 0;
  float m_lastPivotPositions = 0;
  int indexWinner = -1;
  Unarmed unarmedReason = Unarmed::Loading;
  Grant grant = Grant::None;
  bool showing = false;
  int showsStarted = 0;

 private:
  void ShowState();
  void LiftWinner(engine::Image* winner);
  engine::Task GrowWinner(engine::Ref<engine::Image> winner, float cheerLength);
};

}  // namespace zupi
