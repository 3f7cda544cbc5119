#include "shop/LootBoxScript.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "online/Backend.h"
#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace zupi {

void LootBoxScript::Fields(engine::FieldList& f) {
  f("RoulettePannel", &LootBoxScript::RoulettePannel)("StaticRoulette", &LootBoxScript::StaticRoulette)(
      "RouletteSpinner", &LootBoxScript::RouletteSpinner)("TMPAward", &LootBoxScript::TMPAward)(
      "Drum", &LootBoxScript::Drum)("Childs", &LootBoxScript::Childs);
}

void LootBoxScript::SetData(int index, const std::vector<engine::Sprite*>& awardSprites, const std::string& itemId) {
  m_animator = StaticRoulette ? StaticRoulette->GetComponent<engine::Animator>() : nullptr;
  if (m_animator) {
    m_animator->SetInteger("Winner", -1);
    m_animator->SetEnabled(false);
  }
  for (size_t i = 0; i < RoulettePannel.size() && i < awardSprites.size(); ++i)
    if (engine::Image* slot = RoulettePannel[i].get()) slot->sprite = awardSprites[i];
  indexWinner = index;
  m_itemId = itemId;
  engine::Debug::Log("Se entregará el item " + itemId);
}

void LootBoxScript::ButtonStartPressed() {
  m_audioSource = GetComponent<engine::AudioSource>();
  if (indexWinner < 0) {
    // Nothing is asked of the backend; the player learns why the wheel stays still.
    if (TMPAward) TMPAward->text = kNoSpinText;
    return;
  }
  engine::Ref<LootBoxScript> self(this);
  Backend::ExecuteCloudScript(
      "grantItem", {{"item", m_itemId}},
      [self](const nlohmann::json& r) {
        if (LootBoxScript* me = self.get()) me->OnItemGranted(r);
      },
      [self](const std::string& e) {
        if (LootBoxScript* me = self.get()) me->OnErrorItemGrant(e);
      });
  ++showsStarted;
  StartCoroutine(MakeShow(indexWinner));
}

void LootBoxScript::OnItemGranted(const nlohmann::json& result) {
  if (auto e = result.find("error"); e != result.end() && !e->is_null()) {
    OnErrorItemGrant(e->dump());
    return;
  }
  engine::Debug::Log("Item granted ok");
}

void LootBoxScript::OnErrorItemGrant(const std::string& error) { engine::Debug::Log("On grant error: " + error); }

engine::Task LootBoxScript::MakeShow(int indexToStop) {
  float drumLength = Drum ? Drum->length() : 0.f;
  if (m_audioSource && Drum) m_audioSource->PlayOneShot(Drum);
  float end = engine::Time::time() + drumLength;
  if (m_animator) {
    m_animator->SetEnabled(true);
    m_animator->SetInteger("Winner", indexToStop);
  }
  while (engine::Time::time() < end) co_await engine::WaitForEndOfFrame{};

  float cheerLength = Childs ? Childs->length() : 0.f;
  if (m_audioSource && Childs) {
    m_audioSource->clip = Childs;
    m_audioSource->PlayOneShot(Childs);
  }
  if (TMPAward) TMPAward->text = prizeText.empty() ? m_itemId : prizeText;
  end = engine::Time::time() + cheerLength;
  engine::Image* winner = indexToStop >= 0 && static_cast<size_t>(indexToStop) < RoulettePannel.size()
                              ? RoulettePannel[static_cast<size_t>(indexToStop)].get()
                              : nullptr;
  if (winner && TMPAward) {
    // Lifted out of the wheel, upright, just under the prize text.
    winner->transform().SetParent(&TMPAward->transform(), false);
    winner->transform().SetLocalRotation(0);
    if (auto* rt = winner->GetComponent<engine::RectTransform>()) {
      rt->anchorMin = rt->anchorMax = {0.5f, 0.f};
      rt->anchoredPosition = {0, -70};
    }
  }
  while (engine::Time::time() < end) {
    float dt = engine::Time::deltaTime();
    if (winner && end - engine::Time::time() > cheerLength / 2) {
      // 0.2 world units a second, in reference pixels (200 per unit) on the interface.
      if (auto* rt = winner->GetComponent<engine::RectTransform>()) rt->anchoredPosition.y -= 0.2f * 200.f * dt;
      engine::Vector3 s = winner->transform().localScale();
      float grown = s.x + 0.9f * dt;
      winner->transform().SetLocalScale({grown, grown, s.z});
    }
    co_await engine::NextFrame{};
  }
  OnEvenCloseShop.Raise();
  co_await engine::NextFrame{};
}

void LootBoxScript::PivotRotator() {
  if (!StaticRoulette || !RouletteSpinner) return;
  float wheel = std::fmod(StaticRoulette->transform().localRotation(), 360.f);
  if (wheel < 0) wheel += 360.f;
  // Measured as the turn since the last tick, so the ticks go on past a full turn.
  float turned = std::fmod(wheel - m_prevRouletteRotationValueCheck + 720.f, 360.f);
  if (turned > 30.f) {
    m_prevRouletteRotationValueCheck = wheel;
    m_lastPivotPositions = m_lastPivotPositions > 0 ? 0.f : engine::Random::Range(20.f, 40.f);
    RouletteSpinner->transform().SetLocalRotation(m_lastPivotPositions);
  }
  engine::Debug::Log("Pivot Rotation: " + std::to_string(m_lastPivotPositions) + " NOW ROU: " + std::to_string(wheel) +
                     " PREV ROU: " + std::to_string(m_prevRouletteRotationValueCheck));
}

// The wheel animation's spin states call the pointer every frame.
class RouletteTicker : public engine::StateMachineBehaviour {
 public:
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
    if (auto* wheel = animator.GetComponentInParent<LootBoxScript>()) wheel->PivotRotator();
  }
};
ZUPI_STATE_BEHAVIOUR(RouletteTicker)

ZUPI_REGISTER(LootBoxScript)
ZUPI_UI_ACTION(LootBoxScript, ButtonStartPressed)

}  // namespace zupi
