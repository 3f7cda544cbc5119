/*
 * Runs one ad card from Play to a single final report. Play stores the timings and callbacks,
 * Update advances the clock and opens skipping, and every ending sets finished_, which stops a
 * second report. Timeout and skip end through Finish; outside destruction is caught by OnDestroy.
 */
#include "platform/ads/HouseAdCard.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace engine {

void HouseAdCard::Fields(FieldList& f) {
  f("countdownText", &HouseAdCard::countdownText)("skipButton", &HouseAdCard::skipButton)("promos",
                                                                                          &HouseAdCard::promos);
}

void HouseAdCard::Play(float length, float skipAfter, bool endsUnknown, Events events) {
  length_ = length;
  skipAfter_ = skipAfter;
  endsUnknown_ = endsUnknown;
  events_ = std::move(events);
  playing_ = true;
  elapsed_ = 0;
  if (!promos.empty()) {
    // shown_ is shared by all cards, so turns carry over between ads: with three promos the picks
    // run 0, 1, 2, 0. A null entry still uses up its turn.
    size_t pick = static_cast<size_t>(shown_++) % promos.size();
    for (size_t i = 0; i < promos.size(); ++i)
      if (promos[i]) promos[i]->SetActive(i == pick);
  }
  if (skipButton) skipButton->SetActive(false);
}

void HouseAdCard::Update() {
  if (!playing_ || finished_) return;
  if (!started_) {
    started_ = true;
    if (events_.started) events_.started();
  }
  elapsed_ += Time::unscaledDeltaTime();
  float left = std::max(0.f, length_ - elapsed_);
  // Rounded up, so 2.4 s into a 6 s card leaves 3.6 and shows 4; 0 appears only at the end.
  if (countdownText) countdownText->SetText(std::to_string(static_cast<int>(std::ceil(left))));
  if (skipButton && canSkip() && !skipButton->activeSelf()) skipButton->SetActive(true);
  if (canSkip() && (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return))) {
    Skip();
    return;
  }
  if (elapsed_ >= length_) Finish(endsUnknown_ ? ShowCompletionState::Unknown : ShowCompletionState::Completed);
}

void HouseAdCard::Skip() {
  if (playing_ && canSkip()) Finish(ShowCompletionState::Skipped);
}

void HouseAdCard::Click() {
  if (playing_ && !finished_ && events_.clicked) events_.clicked();
}

void HouseAdCard::Finish(ShowCompletionState state) {
  if (finished_) return;
  finished_ = true;
  // Destroy only marks, so the card still exists while the finished callback runs.
  Destroy(gameObject());
  if (events_.finished) events_.finished(state);
}

void HouseAdCard::OnDestroy() {
  if (playing_ && !finished_) {
    finished_ = true;
    if (events_.finished) events_.finished(ShowCompletionState::Unknown);
  }
}

ZUPI_REGISTER(HouseAdCard)
ZUPI_UI_ACTION(HouseAdCard, Skip)
ZUPI_UI_ACTION(HouseAdCard, Click)

}  // namespace engine
