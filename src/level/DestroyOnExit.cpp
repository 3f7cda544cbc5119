/*
 * Schedules the animated object's removal for one state length after the animator enters the
 * state.
 */
#include "level/DestroyOnExit.h"

#include "platform/Engine.h"

namespace zupi {

void DestroyOnExit::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
  engine::Destroy(animator.gameObject(), state.length);
}

ZUPI_STATE_BEHAVIOUR(DestroyOnExit)

}  // namespace zupi
