// One house ad on screen: a full-screen promotion card of the game with a
// countdown, a skip button that appears after a few seconds, and a tap on
// the picture that counts as a click. It runs on real time (the game may be
// frozen meanwhile) and removes itself when it ends; on a desktop Space or
// Return skip once skipping is allowed.
//
// The card reports through the events it was given: started on its first
// frame, clicked, and finished once with the completion state. A card that
// is destroyed before it ended (its scene went away) finishes as unknown.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/ads/AdNetwork.h"

namespace engine {

class Text;

class HouseAdCard : public Component {
  ZUPI_COMPONENT(HouseAdCard)
 public:
  struct Events {
    std::function<void()> started;
    std::function<void()> clicked;
    std::function<void(ShowCompletionState)> finished;
  };

  Ref<Text> countdownText;
  Ref<GameObject> skipButton;
  // Promotions; each card shows one of them, taking turns.
  std::vector<Ref<GameObject>> promos;

  static void Fields(FieldList& f);
  void Update() override;
  void OnDestroy() override;

  void Play(float length, float skipAfter, bool endsUnknown, Events events);
  // Interface actions.
  void Skip();
  void Click();

  float elapsed() const { return elapsed_; }
  bool canSkip() const { return elapsed_ >= skipAfter_; }

 private:
  void Finish(ShowCompletionState state);

  Events events_;
  float length_ = 6, skipAfter_ = 3, elapsed_ = 0;
  bool endsUnknown_ = false, playing_ = false, started_ = false, finished_ = false;
  static inline int shown_ = 0;
};

}  // namespace engine
