/*
 * Runs a prize wheel whose winner is fixed before it turns. SetData stores the winning slot and
 * item, ButtonStartPressed asks the backend for the item and starts MakeShow without waiting, and
 * the show then holds its result until the answer or a timeout. Two values carry the state: grant,
 * how the request stands, and showing, whether the wheel is turning. ShowState derives the buttons
 * and text from them, so code that changes either must see that it runs afterwards.
 */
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
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texts.h"
#include "platform/ui/UiEvent.h"

namespace zupi {

void LootBoxScript::Fields(engine::FieldList& f) {
  f("RoulettePannel", &LootBoxScript::RoulettePannel)("StaticRoulette", &LootBoxScript::StaticRoulette)(
      "RouletteSpinner", &LootBoxScript::RouletteSpinner)("TMPAward", &LootBoxScript::TMPAward)(
      "Drum", &LootBoxScript::Drum)("Childs", &LootBoxScript::Childs)("startButton", &LootBoxScript::startButton)(
      "closeButton", &LootBoxScript::closeButton);
}

const char* LootBoxScript::UnarmedText(Unarmed why) {
  switch (why) {
    case Unarmed::NoSpinToday:
      return kNoSpinText;
    case Unarmed::LoadFailed:
      return kLoadFailedText;
    case Unarmed::BadContent:
      return kBadContentText;
    case Unarmed::Loading:
      break;
  }
  return kLoadingText;
}

void LootBoxScript::OnEnable() { ShowState(); }

// The text and the two buttons follow the wheel's state; during the show the
// show itself writes the text.
void LootBoxScript::ShowState() {
  // grant leaves None on the first accepted press and no method here puts it back, so a second
  // press asks for nothing.
  const bool canSpin = indexWinner >= 0 && grant == Grant::None && !showing;
  if (startButton) startButton->interactable = canSpin;
  if (closeButton) closeButton->interactable = !showing;
  if (!TMPAward || showing) return;
  if (grant == Grant::Granted)
    TMPAward->text = prizeText.empty() ? m_itemId : prizeText;
  else if (grant == Grant::Failed)
    TMPAward->text = engine::Tr(kGrantFailedText);
  else
    TMPAward->text = engine::Tr(canSpin ? kArmedText : UnarmedText(unarmedReason));
}

void LootBoxScript::SetUnarmed(Unarmed why) {
  indexWinner = -1;
  unarmedReason = why;
  ShowState();
}

void LootBoxScript::SetData(int index, const std::vector<engine::Sprite*>& awardSprites, const std::string& itemId) {
  m_animator = StaticRoulette ? StaticRoulette->GetComponent<engine::Animator>() : nullptr;
  if (m_animator) {
    // Winner at -1 and the animator off keep the wheel still until MakeShow sets the slot and
    // enables it.
    m_animator->SetInteger("Winner", -1);
    m_animator->SetEnabled(false);
  }
  // Stops at the shorter list; slots beyond the given sprites keep their pictures.
  for (size_t i = 0; i < RoulettePannel.size() && i < awardSprites.size(); ++i)
    if (engine::Image* slot = RoulettePannel[i].get()) slot->sprite = awardSprites[i];
  indexWinner = index;
  m_itemId = itemId;
  // A negative index leaves the wheel unarmed, and this picks the text that explains it.
  if (index < 0) unarmedReason = Unarmed::BadContent;
  engine::Debug::Log("Se entregará el item " + itemId);
  ShowState();
}

void LootBoxScript::ButtonStartPressed() {
  m_audioSource = GetComponent<engine::AudioSource>();
  if (indexWinner < 0 || grant != Grant::None || showing) {
    // Nothing is asked of the backend; the player reads why the wheel stays still.
    ShowState();
    return;
  }
  // Set before the request, so that an answer arriving during the call itself is not overwritten.
  grant = Grant::Pending;
  // The answer may come after the wheel is gone; the Ref then gives null and the answer is
  // dropped.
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
  // A call that went through can still carry a refusal in "error". A null there counts as granted.
  if (auto e = result.find("error"); e != result.end() && !e->is_null()) {
    OnErrorItemGrant(e->dump());
    return;
  }
  engine::Debug::Log("Item granted ok");
  grant = Grant::Granted;
  OnPrizeGranted.Raise();
  // While the show runs this leaves the text alone, so an early answer does not give the prize
  // away.
  ShowState();
}

void LootBoxScript::OnErrorItemGrant(const std::string& error) {
  engine::Debug::Log("On grant error: " + error);
  grant = Grant::Failed;
  ShowState();
}

engine::Task LootBoxScript::MakeShow(int indexToStop) {
  showing = true;
  ShowState();
  float drumLength = Drum ? Drum->length() : 0.f;
  if (m_audioSource && Drum) m_audioSource->PlayOneShot(Drum);
  // With no drum clip the end is now, and the loop below is skipped.
  float end = engine::Time::time() + drumLength;
  if (m_animator) {
    m_animator->SetEnabled(true);
    m_animator->SetInteger("Winner", indexToStop);
  }
  while (engine::Time::time() < end) co_await engine::WaitForEndOfFrame{};
  // The time allowed starts when the drum ends, not at the press: a 4 s drum gives the backend 4 s
  // more.
  const float answerBy = engine::Time::time() + kGrantTimeout;
  while (grant == Grant::Pending && engine::Time::time() < answerBy) co_await engine::NextFrame{};
  // Turns silence into a failure, so the text shown next is a definite one. A success arriving
  // later still replaces it through OnItemGranted.
  if (grant == Grant::Pending) OnErrorItemGrant("sin respuesta");
  // Cleared before ShowState, which otherwise would neither write the text nor free the close
  // button.
  showing = false;
  ShowState();
  if (grant != Grant::Granted) co_return;

  float cheerLength = Childs ? Childs->length() : 0.f;
  if (m_audioSource && Childs) {
    m_audioSource->clip = Childs;
    m_audioSource->PlayOneShot(Childs);
  }
  // The index comes from SetData's caller and may exceed the slots; then the cheer plays but
  // nothing is lifted.
  engine::Image* winner = indexToStop >= 0 && static_cast<size_t>(indexToStop) < RoulettePannel.size()
                              ? RoulettePannel[static_cast<size_t>(indexToStop)].get()
                              : nullptr;
  if (!winner || !TMPAward) co_return;
  LiftWinner(winner);
  co_await GrowWinner(engine::Ref<engine::Image>(winner), cheerLength);
}

// Out of the wheel, upright, just under the prize text.
void LootBoxScript::LiftWinner(engine::Image* winner) {
  winner->transform().SetParent(&TMPAward->transform(), false);
  winner->transform().SetLocalRotation(0);
  if (auto* rt = winner->GetComponent<engine::RectTransform>()) {
    rt->anchorMin = rt->anchorMax = {0.5f, 0.f};
    rt->anchoredPosition = {0, -70};
  }
}

// Holds a Ref because the picture can be destroyed between frames. With no cheer clip the length
// is 0 and the loop never runs.
engine::Task LootBoxScript::GrowWinner(engine::Ref<engine::Image> winner, float cheerLength) {
  const float end = engine::Time::time() + cheerLength;
  while (winner && engine::Time::time() < end) {
    float dt = engine::Time::deltaTime();
    // Moves and grows only in the first half, then rests. A 2 s cheer lowers the picture by about
    // 40 units and adds about 0.9 to its scale.
    if (end - engine::Time::time() > cheerLength / 2) {
      // 0.2 world units a second, in reference pixels (200 per unit) on the interface.
      if (auto* rt = winner->GetComponent<engine::RectTransform>()) rt->anchoredPosition.y -= 0.2f * 200.f * dt;
      engine::Vector3 s = winner->transform().localScale();
      float grown = s.x + 0.9f * dt;
      winner->transform().SetLocalScale({grown, grown, s.z});
    }
    co_await engine::NextFrame{};
  }
}

// Makes the pointer tick: each time the wheel has turned more than 30 degrees since the last tick,
// the pointer flips between rest and a random tilt.
void LootBoxScript::PivotRotator() {
  if (!StaticRoulette || !RouletteSpinner) return;
  float wheel = std::fmod(StaticRoulette->transform().localRotation(), 360.f);
  if (wheel < 0) wheel += 360.f;
  // Measured as the turn since the last tick, so the ticks go on past a full turn.
  float turned = std::fmod(wheel - m_prevRouletteRotationValueCheck + 720.f, 360.f);
  // From 350 to 25 degrees the sum is 395, which wraps to 35 and ticks; a plain difference would
  // give -325.
  if (turned > 30.f) {
    m_prevRouletteRotationValueCheck = wheel;
    // A tilt is always positive, so the sign alone tells which of the two positions comes next.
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
