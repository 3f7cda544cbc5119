// LootBoxScript: the prize wheel of the shop (on the shop's
// lootBoxGameObject, inactive until the loot box entry opens it). SetData
// arms it with one picture per slot and the drawn prize; the start button
// asks the backend to grant that prize and runs the show: the drum roll while
// the wheel animation (its "Winner" parameter) turns to the winning slot, then
// the cheer while the winning picture lifts out under the prize text, then the
// close-shop notice.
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

  void SetData(int index, const std::vector<engine::Sprite*>& awardSprites, const std::string& itemId);
  void ButtonStartPressed();
  engine::Task MakeShow(int indexToStop);
  void PivotRotator();
  void OnItemGranted(const nlohmann::json& result);
  void OnErrorItemGrant(const std::string& error);

  static inline engine::Notice OnEvenCloseShop;
  // Shown when start is pressed on an unarmed wheel (no spin left today).
  static constexpr const char* kNoSpinText = "¡Hoy ya has girado! Vuelve mañana";

  std::vector<engine::Ref<engine::Image>> RoulettePannel;
  engine::Ref<engine::GameObject> StaticRoulette;
  engine::Ref<engine::GameObject> RouletteSpinner;
  engine::Ref<engine::Text> TMPAward;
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
  int showsStarted = 0;
};

}  // namespace zupi
