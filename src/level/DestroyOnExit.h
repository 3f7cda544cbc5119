// An animator state behaviour for one-shot effects: entering the state
// removes the effect's object after one play of the state.
#pragma once

#include "platform/anim/Animator.h"

namespace zupi {

class DestroyOnExit : public engine::StateMachineBehaviour {
 public:
  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};

}  // namespace zupi
